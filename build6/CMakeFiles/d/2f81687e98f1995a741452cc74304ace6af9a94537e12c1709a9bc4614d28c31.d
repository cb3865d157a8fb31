tools/sync/vireo-sync_autogen/timestamp: \
  /work/wt/flow/tools/sync/CMakeLists.txt \
  /work/wt/flow/tools/sync/main.cpp \
  /usr/bin/cmake
