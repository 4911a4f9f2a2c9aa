# The span routines of each instruction set are built for that set alone;
# the rest of the library stays plain x86-64 (or whatever the target is),
# and the rasterizer picks a set at run time from what the processor has.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/RasterPathAvx2.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx2;-mpopcnt")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/RasterPathAvx512.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx2;-mpopcnt;-mavx512f;-mavx512bw;-mavx512vl;-mavx512dq")
endif()

# Every test that draws a frame spends most of its processor time in these
# routines; under the sanitizers they are built at -O2 (the rest of the
# engine at -O1), with every check kept: a drawing test takes about a tenth
# less processor time.
if(VO_SANITIZE)
  foreach(path Portable Sse2 Avx2 Avx512)
    set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/RasterPath${path}.cpp APPEND PROPERTY COMPILE_OPTIONS -O2)
  endforeach()
endif()
