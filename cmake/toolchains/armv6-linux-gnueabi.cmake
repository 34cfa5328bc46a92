# Cross build of the armhf package's program (Raspberry Pi OS 32-bit) for
# every Raspberry Pi: the Pi 1, Zero and Zero W have an ARMv6 processor with
# VFPv2, and the 32-bit system of every later Pi runs ARMv6 programs.
#
# Debian's armhf compiler and libraries are ARMv7 with Thumb-2, which an
# ARMv6 processor cannot run, whatever the compiler is told. Debian's armel
# toolchain (g++-arm-linux-gnueabi) has ARMv5T libraries instead: linked
# statically with code for ARMv6 and VFPv2, the program holds nothing newer.
# Its libraries pass floating-point arguments in integer registers, so the
# program keeps that convention (softfp) and uses the VFP unit for the
# arithmetic itself; a static program's convention is its own business,
# the system never links it with anything.
# long double is a double there: the software extended type is used.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv6l)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_C_FLAGS_INIT "-marm -march=armv6 -mfpu=vfp -mfloat-abi=softfp")
set(CMAKE_CXX_FLAGS_INIT "-marm -march=armv6 -mfpu=vfp -mfloat-abi=softfp")
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm1176 -L /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
