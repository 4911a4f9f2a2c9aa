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
# less processor time. Only the set this machine draws with needs it (the
# best one its processor runs, as the rasterizer picks it): the other sets
# draw only in the tests that hold them to the same pictures, where -O1
# costs those tests about 11 s of processor time in all, and each set
# compiles in about 60% of its time at -O2 (under the sanitizers 24 s
# instead of 40 s). Where the processor cannot be read, every set gets -O2.
if(VO_SANITIZE)
  set(vo_raster_drawing_paths Portable Sse2 Avx2 Avx512)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64" AND NOT CMAKE_CROSSCOMPILING
     AND EXISTS /proc/cpuinfo)
    file(STRINGS /proc/cpuinfo vo_cpu_flags REGEX "^flags[ \t]*:" LIMIT_COUNT 1)
    string(REGEX REPLACE "^flags[ \t]*:" "" vo_cpu_flags "${vo_cpu_flags}")
    separate_arguments(vo_cpu_flags UNIX_COMMAND "${vo_cpu_flags}")
    if(vo_cpu_flags)
      set(vo_raster_drawing_paths Sse2)
      if("avx2" IN_LIST vo_cpu_flags AND "popcnt" IN_LIST vo_cpu_flags)
        set(vo_raster_drawing_paths Avx2)
        set(vo_avx512 ON)
        foreach(flag avx512f avx512bw avx512vl avx512dq)
          if(NOT flag IN_LIST vo_cpu_flags)
            set(vo_avx512 OFF)
          endif()
        endforeach()
        if(vo_avx512)
          set(vo_raster_drawing_paths Avx512)
        endif()
      endif()
    endif()
  endif()
  # Each set compiles on its own, in parallel with the rest of the library,
  # whatever its flags: in a unity batch it would hold up that batch.
  foreach(path Portable Sse2 Avx2 Avx512)
    set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/RasterPath${path}.cpp PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  foreach(path ${vo_raster_drawing_paths})
    set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/RasterPath${path}.cpp APPEND PROPERTY COMPILE_OPTIONS -O2)
  endforeach()
endif()
