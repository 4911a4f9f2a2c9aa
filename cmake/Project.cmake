# Shared build conventions: warnings, floating point, sanitizers, and helpers
# that let each source folder pick up its files without listing them.

add_compile_options(-Wall -Wextra -ffp-contract=off -fno-strict-aliasing)
if(VO_WERROR)
  add_compile_options(-Werror)
endif()
# -pipe keeps the compiler's assembly out of temporary files.
add_compile_options(-pipe)
# Nothing replaces a library's functions from outside it, so a call from one
# of its functions to another may be inlined or made directly instead of
# through the library's jump table (GCC assumes interposition under -fPIC).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fno-semantic-interposition VO_HAVE_NO_INTERPOSITION)
if(VO_HAVE_NO_INTERPOSITION)
  add_compile_options(-fno-semantic-interposition)
endif()
# Line tables are all a sanitizer's report needs: -g1 writes a fraction of
# the debug information of -g, on which the compiler, assembler and linker
# otherwise spend a large share of a sanitized build.
if(VO_SANITIZE AND NOT VO_SANITIZE MATCHES "^(thread|ON|On|on|TRUE|True|true|YES|Yes|yes|Y|y|1)$")
  message(FATAL_ERROR "VO_SANITIZE=${VO_SANITIZE}: use OFF, ON (address and undefined) or thread")
endif()
if(VO_SANITIZE STREQUAL "thread")
  add_compile_options(-O1 -g1 -fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(VO_SANITIZE)
  add_compile_options(-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # An index past an array that is a member of a struct (a colour past its
  # table, a name past its field) lands in the struct's own padding, where
  # AddressSanitizer sees nothing: GCC's strict bounds check catches it.
  check_cxx_compiler_flag(-fsanitize=bounds-strict VO_HAVE_BOUNDS_STRICT)
  if(VO_HAVE_BOUNDS_STRICT)
    add_compile_options(-fsanitize=bounds-strict)
    add_link_options(-fsanitize=bounds-strict)
  endif()
endif()

# Linking is a large share of the build (every test program links the
# engine's libraries): lld when the system has it, the default linker
# otherwise. VO_LINKER=default keeps the toolchain's own.
set(VO_LINKER auto CACHE STRING "Linker: auto (lld when available), lld or default")
set_property(CACHE VO_LINKER PROPERTY STRINGS auto lld default)
set(vo_library_types SHARED_LIBRARY MODULE_LIBRARY)
set(vo_is_library "$<IN_LIST:$<TARGET_PROPERTY:TYPE>,${vo_library_types}>")
set(vo_lld_for_libraries ON)
if(VO_LINKER STREQUAL "auto")
  # Every process a test starts spends a large share of its start-up in
  # the dynamic loader, reading one 24-byte entry for each of the libraries'
  # several hundred thousand relative address fix-ups; packed, those entries
  # take a few hundred kilobytes. The lld of some systems cannot write a
  # packed form their loader accepts, GNU ld (2.38 and later) can, and the
  # libraries are few: they are linked with it where it works.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd -Wl,-z,pack-relative-relocs -Wl,--fatal-warnings)
  check_cxx_source_compiles("int main() { return 0; }" VO_HAVE_PACKED_RELOCS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(VO_HAVE_PACKED_RELOCS)
    add_link_options("$<${vo_is_library}:-fuse-ld=bfd;-Wl,-z,pack-relative-relocs>")
    set(vo_lld_for_libraries OFF)
  endif()
endif()
if(VO_LINKER STREQUAL "auto" OR VO_LINKER STREQUAL "lld")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VO_HAVE_LLD)
  if(VO_HAVE_LLD)
    if(vo_lld_for_libraries)
      add_link_options(-fuse-ld=lld)
    else()
      add_link_options("$<$<NOT:${vo_is_library}>:-fuse-ld=lld>")
    endif()
  elseif(VO_LINKER STREQUAL "lld")
    message(FATAL_ERROR "VO_LINKER=lld, but the compiler cannot link with lld")
  endif()
endif()
# The test build's programs are started thousands of times in a test run: a
# position-dependent program needs no address fix-ups of its own at start
# (a test program linking the game's code statically has 400,000 of them).
# Address randomisation of the program itself is no loss there.
if(VO_SANITIZE)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -no-pie VO_HAVE_NO_PIE)
  if(VO_HAVE_NO_PIE)
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
  endif()
endif()

function(vo_add_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# vo_sources(<var> <dir>...): every .cpp under the given folders.
function(vo_sources var)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# vo_test_dir(<name> [SUBDIRS <dirs...>] LIBS <libs...>): one test program of
# every .cpp in the current folder and in the listed subfolders (the tests of
# a source folder's families), each GoogleTest case registered with CTest by
# name. Tests find their fixtures through VO_TEST_SOURCE_DIR, the folder of
# the CMakeLists.txt.
function(vo_test_dir name)
  cmake_parse_arguments(T "" "" "SUBDIRS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${T_SUBDIRS})
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND srcs ${sub_srcs})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(TARGET vo_test_pch)
    target_precompile_headers(${name} REUSE_FROM vo_test_pch)
  endif()
  if(VO_TEST_UNITY)
    vo_test_unity_groups(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${T_SUBDIRS})
  endif()
  target_compile_definitions(${name} PRIVATE
    VO_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VO_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  vo_add_suites(${name})
endfunction()

# Test programs compile their files in unity batches: each file's own code
# is small next to the GoogleTest and library code every file instantiates
# again, which a batch instantiates once. A batch holds files of one folder
# only (at most VO_TEST_UNITY_BATCH), so a new folder's files only meet each
# other. Sixteen rather than eight: the shared instantiations are most of a
# batch's cost, and fewer batches make them fewer times (the aircraft and
# mission tests' objects: a sixth less processor time). The files of a batch
# share one anonymous namespace, and with it each other's using-directives:
# a file whose helpers have common names (MakeRoot, kWidth, Write) keeps
# them in a namespace of its own inside the anonymous one. A file that
# cannot share a translation unit at all is compiled on its own: it is
# listed in VO_TEST_UNITY_SKIP (tests/CMakeLists.txt).
option(VO_TEST_UNITY "Compile the test programs in unity batches" ON)
set(VO_TEST_UNITY_BATCH 16 CACHE STRING "Most files of one folder in one unity batch of a test program")

# vo_test_unity_groups(<target> <dir>...): the unity batches of a test
# program, per folder.
function(vo_test_unity_groups target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(index 0)
  foreach(dir ${ARGN})
    if(NOT IS_ABSOLUTE ${dir})
      set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    endif()
    file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(SORT files)
    set(count 0)
    foreach(file ${files})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${file})
      if(rel IN_LIST VO_TEST_UNITY_SKIP)
        continue()
      endif()
      if(count EQUAL 0)
        math(EXPR index "${index} + 1")
      endif()
      set_source_files_properties(${file} PROPERTIES UNITY_GROUP "batch${index}")
      math(EXPR count "(${count} + 1) % ${VO_TEST_UNITY_BATCH}")
    endforeach()
  endforeach()
endfunction()

# The engine's libraries compile in unity batches too: their files share
# most of their headers, and under the sanitizers the inline code of those
# headers is instrumented and optimized again in every file. A batch holds
# files of one folder (at most VO_UNITY_BATCH). A file that cannot share a
# translation unit with its neighbours (helpers or constants of the same
# name at file scope, a macro of its own) is listed in VO_UNITY_SKIP below,
# by its path in the tree, and compiled on its own.
option(VO_UNITY "Compile the engine's libraries in unity batches" ON)
set(VO_UNITY_BATCH 8 CACHE STRING "Most files of one folder in one unity batch of a library")
set(VO_UNITY_SKIP
  ek/collision/EkBspPolyList.cpp
  ek/render/camera/EkCameraRoom.cpp
  ek/render/camera/EkRoomRender.cpp
  ek/render/image/GtImageFile.cpp
  game/editors/EditorTooltip.cpp
  game/editors/house/level/HeNewLevel.cpp
  game/editors/house/level/HePlrStartPos.cpp
  game/editors/house/level/HeSaveLevel.cpp
  game/editors/house/view/HouseViewEditing.cpp
  game/editors/house/view/PickTrace.cpp
  game/editors/paint/PrChoiceWindow.cpp
  game/editors/paint/PrLoadSticker.cpp
  game/editors/paint/PrMessageWindow.cpp
  game/editors/paint/PrSaveSticker.cpp
  voengine/core/root/NfMainGameCommands.cpp
  voengine/core/root/NfProgress.cpp
  voengine/core/root/NfSplash.cpp
  voengine/gui/screens/GuiPlaneSetup.cpp
  voengine/mission/NfMissionEvents.cpp
  voengine/mission/NfRadar.cpp
  voengine/mission/NfRadarMotion.cpp
  voengine/objects/VoVehicleRender.cpp
  voengine/objects/effects/particles/NfParticleConeBurst.cpp
  voengine/objects/effects/particles/NfParticleCylinderBurst.cpp
  voengine/objects/effects/particles/NfParticleGenerator.cpp
  voengine/objects/scenery/IaBathtub.cpp
  voengine/objects/scenery/placed/IaElevator.cpp
  voengine/objects/scenery/placed/IaMailbox.cpp)

# vo_unity_batches(<target> <files...>): the unity batches of a library,
# per folder of its files.
function(vo_unity_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(files ${ARGN})
  list(SORT files)
  set(index 0)
  set(count 0)
  set(folder "")
  foreach(file ${files})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
    if(rel IN_LIST VO_UNITY_SKIP)
      continue()
    endif()
    get_filename_component(dir ${file} DIRECTORY)
    if(NOT dir STREQUAL folder)
      set(folder ${dir})
      set(count 0)
    endif()
    if(count EQUAL 0)
      math(EXPR index "${index} + 1")
    endif()
    set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "batch${index}")
    math(EXPR count "(${count} + 1) % ${VO_UNITY_BATCH}")
  endforeach()
endfunction()

# vo_test_build_unity_batches(<target> <files...>): unity batches for a
# library only in the sanitized build, where its files' shared engine
# headers are instrumented and optimized again in every file. The Release
# tree, where the benchmarks run, compiles them one by one as before.
function(vo_test_build_unity_batches target)
  if(VO_UNITY AND VO_SANITIZE)
    vo_unity_batches(${target} ${ARGN})
  endif()
endfunction()

# vo_add_suites(<target> [SUFFIX <text>]): one CTest test per GoogleTest
# suite of the program (a suite the table tests/SuiteTable.cmake splits: one
# per case), named after the suite (plus the suffix), listed when the
# program is built or the table changes.
function(vo_add_suites target)
  cmake_parse_arguments(S "" "SUFFIX" "" ${ARGN})
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(table ${PROJECT_SOURCE_DIR}/tests/SuiteTable.cmake)
  add_custom_command(OUTPUT ${ctest_file}
    COMMAND ${CMAKE_COMMAND}
      -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
      -D CTEST_FILE=${ctest_file}
      -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
      -D SUFFIX=${S_SUFFIX}
      -D SUITE_TABLE=${table}
      -P ${PROJECT_SOURCE_DIR}/cmake/VoSuiteDiscovery.cmake
    DEPENDS ${target} ${table} ${PROJECT_SOURCE_DIR}/cmake/VoSuiteDiscovery.cmake
    VERBATIM)
  add_custom_target(${target}_suites ALL DEPENDS ${ctest_file})
  if(VO_SANITIZE STREQUAL "thread")
    # The ThreadSanitizer tree builds only the programs of the threaded code
    # (tools/tsan.sh): the others' tests are not listed until they are built.
    set(optional_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_if_built.cmake)
    file(WRITE ${optional_file} "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${optional_file})
  else()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
  endif()
endfunction()

# vo_module(<name> <suffix> <output dir> <sources...>): a run-time loaded
# module (".type", ".mode" or a render driver ".so") with no "lib" prefix.
function(vo_module name suffix outdir)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX "${suffix}"
    LIBRARY_OUTPUT_DIRECTORY ${outdir})
endfunction()

# vo_shared_library(<name> LIBS <libs...>): a shared library of every .cpp
# under the current folder; nothing while the folder holds no code yet.
function(vo_shared_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  vo_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT srcs)
    return()
  endif()
  add_library(${name} SHARED ${srcs})
  if(VO_UNITY)
    vo_unity_batches(${name} ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()
