# Cross build for 64-bit ARM with Debian's g++-aarch64-linux-gnu; the test
# programs run under qemu-user with the cross C library (make test-arm64).
# The test of the built-in Shift-JIS table compares it with iconv's CP932,
# which the cross library lacks: it comes from the arm64 C library of
# Debian's multiarch (libc6:arm64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The libraries come from the cross tree alone: the loader finds the system's
# cache first, which names libc6:arm64's C library, and that library with the
# cross tree's loader (another build of the same version) leaves a program
# that starts a thread spinning for ever.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib
                                  -E GCONV_PATH=/usr/lib/aarch64-linux-gnu/gconv)
