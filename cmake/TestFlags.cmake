# The compile options every test program is built with, in the folder that
# includes this file: the test programs and the precompiled header they
# share must be compiled alike.

# In the sanitized build the libraries under test stay optimized, but the
# test programs themselves are mostly assertion macros: optimizing them costs
# several times their compile time and saves nothing at run time.
if(VO_SANITIZE)
  add_compile_options(-O0 -g1)
endif()

# The files of a test program are compiled in unity batches (see
# vo_test_unity_groups): a fixture in an anonymous namespace is then in an
# included file, which GCC warns about for headers only.
if(VO_TEST_UNITY)
  add_compile_options(-Wno-subobject-linkage)
endif()
