tests/crashdriver/vireo-crashdriver_autogen/timestamp: \
  /work/wt/flow/tests/crashdriver/CMakeLists.txt \
  /work/wt/flow/tests/crashdriver/crashdriver.cpp \
  /usr/bin/cmake
