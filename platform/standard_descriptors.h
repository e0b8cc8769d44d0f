// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A program started with standard input, output or error closed (`datpack add p.dat - <&-`)
// would hand the first file it opens the lowest free descriptor, 0, 1 or 2: the lock on a DAT
// file would become standard input and its bytes an added section, a temporary file standard
// output and every message a part of the new file. With the three descriptors held on the
// null device from the start no file ever lands on them. Each is opened the wrong way round
// (standard input for writing, the outputs for reading), so that using a closed stream still
// fails as it did ("Stream read error", "Stream write error") rather than read nothing or
// write into nothing as if all were well.
namespace dat {

// Opens the null device on each of descriptors 0, 1 and 2 that is closed; for main to call
// first, before anything opens a file. Ends the program (exit code 2) in the rare case that
// the null device cannot be opened, since any file opened later could take the descriptor.
void KeepStandardDescriptorsOpen();

}  // namespace dat
