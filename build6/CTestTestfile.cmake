# CMake generated Testfile for 
# Source directory: /work/wt/flow
# Build directory: /work/wt/flow/build6
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("tools")
subdirs("tests")
