// SPDX-License-Identifier: MIT
// Keeps a layer library buildable while it has only headers.
