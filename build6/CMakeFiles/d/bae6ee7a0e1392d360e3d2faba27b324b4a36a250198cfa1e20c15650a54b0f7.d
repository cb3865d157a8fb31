tools/vireo-publish_autogen/timestamp: \
  /usr/share/cmake-3.25/Modules/FindPackageHandleStandardArgs.cmake \
  /usr/share/cmake-3.25/Modules/FindPackageMessage.cmake \
  /usr/share/cmake-3.25/Modules/FindZLIB.cmake \
  /usr/share/cmake-3.25/Modules/SelectLibraryConfigurations.cmake \
  /work/wt/flow/tools/CMakeLists.txt \
  /work/wt/flow/tools/main.cpp \
  /usr/bin/cmake
