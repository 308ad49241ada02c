# Installs the library, its public headers, a CMake package and a
# pkg-config file. Filled in by the packaging work.
include(GNUInstallDirs)
