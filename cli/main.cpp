#include "cli/dat_pack.h"

int main(int argc, char** argv) {
  return dat::TDatPack().Run(argc, argv);
}
