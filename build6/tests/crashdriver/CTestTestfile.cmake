# CMake generated Testfile for 
# Source directory: /work/wt/flow/tests/crashdriver
# Build directory: /work/wt/flow/build6/tests/crashdriver
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
