include(GoogleTest)

# batchjpeg_library(<name> [EXCLUDE file...] MAY_USE folder... LINKS ...): the library of
# one source folder (every .cpp in it but the excluded ones), with a namespaced alias.
# Its include root holds only the source folders it may use (its own among them), so a
# header from a folder above it in the layout is not found and the build fails: the
# arrows of the layout are kept by the build, not by good will.
function(batchjpeg_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LINKS;MAY_USE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  set(scope PUBLIC)
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  add_library(batchjpeg::${name} ALIAS ${name})

  set(root ${PROJECT_BINARY_DIR}/include_roots/${name})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS ARG_MAY_USE)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${name} ${scope} ${root})
  target_link_libraries(${name} ${scope} ${ARG_LINKS})
endfunction()

# batchjpeg_tests(LINKS ... [QT test_name...]): every test_*.cpp of the calling test folder
# becomes one GoogleTest executable registered with CTest. The tests named after QT
# drive the window: they get a main that starts a QApplication on Qt's offscreen
# platform, so no display is needed; every other test is plain logic and starts none.
# Every fuzz_*.cpp becomes a libFuzzer target (BATCHJPEG_FUZZ) or, otherwise, a test
# that replays the corpus folder corpus/<name>/ beside it.
function(batchjpeg_tests)
  cmake_parse_arguments(ARG "" "" "LINKS;QT" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(source IN LISTS tests)
    get_filename_component(stem ${source} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${source})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE
      BATCHJPEG_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      BATCHJPEG_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(stem IN_LIST ARG_QT)
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/qt_test_main.cpp)
      target_link_libraries(${target} PRIVATE ${ARG_LINKS} Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
    else()
      target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    # The tests expect the programs' own texts, the Chinese, whatever the language of
    # the machine that runs them; the translation tests choose their languages.
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "LANGUAGE=set:zh_CN" TIMEOUT 300)
  endforeach()

  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_*.cpp)
  foreach(source IN LISTS fuzzers)
    get_filename_component(stem ${source} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${source})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS})
    if(BATCHJPEG_FUZZ)
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
      # One target that builds every fuzzer (scripts/fuzz.sh), leaving the rest alone.
      if(NOT TARGET fuzzers)
        add_custom_target(fuzzers)
      endif()
      add_dependencies(fuzzers ${target})
    else()
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz_replay_main.cpp)
      add_test(NAME ${target}_corpus
        COMMAND ${target} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${stem})
    endif()
  endforeach()
endfunction()

# batchjpeg_embed(<target> SYMBOL <name> FILE <path> [DEPENDS <target>...]): adds the
# bytes of FILE to <target> between the symbols <name>_begin and <name>_end. The file
# is read at build time, and a change of it (or of a target it comes from) rebuilds
# the carrier, so the program always carries the current bytes.
function(batchjpeg_embed target)
  cmake_parse_arguments(ARG "" "SYMBOL;FILE" "DEPENDS" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${ARG_SYMBOL}.S)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSYMBOL=${ARG_SYMBOL} -DINPUT=${ARG_FILE} -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${ARG_FILE} ${ARG_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    COMMENT "Embedding ${ARG_SYMBOL}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# The library file of an imported library target, its links resolved.
function(batchjpeg_library_file library out)
  foreach(property IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION INTERFACE_LINK_LIBRARIES)
    get_target_property(file ${library} ${property})
    if(file)
      list(GET file 0 file)
      break()
    endif()
  endforeach()
  if(NOT file OR NOT IS_ABSOLUTE "${file}")
    message(FATAL_ERROR "No library file found for ${library}")
  endif()
  file(REAL_PATH "${file}" file)
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# batchjpeg_package_depends_on(<imported library>): the Debian package depends on the
# package that holds the library, for a library that dpkg-shlibdeps cannot see because
# no installed program links it (one opened on first use, or one a module carried as
# bytes links). Nothing off Debian.
function(batchjpeg_package_depends_on library)
  batchjpeg_library_file(${library} file)
  # "libtiff6:amd64: /usr/lib/x86_64-linux-gnu/libtiff.so.6.0.0"
  execute_process(COMMAND dpkg-query --search "${file}" OUTPUT_VARIABLE owner
    ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0 AND owner MATCHES "^([^:, ]+)")
    set_property(GLOBAL APPEND PROPERTY BATCHJPEG_OPENED_LIBRARY_PACKAGES ${CMAKE_MATCH_1})
  endif()
endfunction()

# batchjpeg_open_on_first_use(<target> <imported library> <macro>): <target> opens the
# system library itself when a file first needs it (platform/library_on_first_use.h)
# instead of linking it, so the dynamic loader does not load it into every worker at start.
# <target> gets the library's headers and its versioned name (soname) as the text macro
# <macro>, and the Debian package depends on the package that holds the library.
function(batchjpeg_open_on_first_use target library macro)
  batchjpeg_library_file(${library} file)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${file}" OUTPUT_VARIABLE headers
    COMMAND_ERROR_IS_FATAL ANY)
  if(NOT headers MATCHES "SONAME +([^\n]+)")
    message(FATAL_ERROR "${file} has no soname")
  endif()
  set(soname ${CMAKE_MATCH_1})
  target_compile_definitions(${target} PRIVATE ${macro}="${soname}")
  # The benchmark of the worker's fixed cost times the opening of each.
  set_property(GLOBAL APPEND PROPERTY BATCHJPEG_OPENED_LIBRARIES ${soname})
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  batchjpeg_package_depends_on(${library})
endfunction()

# batchjpeg_install_gzipped(<file> <destination>): installs the built <file> (made by
# configure_file or a custom command of the same folder) as <file>.gz, compressed as
# Debian wants manual pages and changelogs: the best compression, and neither name nor
# time stamp inside, so that the same file always gives the same bytes.
function(batchjpeg_install_gzipped file destination)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip --best --no-name --keep --force ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  file(RELATIVE_PATH built ${PROJECT_BINARY_DIR} ${file})
  string(MAKE_C_IDENTIFIER "gzip_${built}" target)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
  install(FILES ${file}.gz DESTINATION ${destination})
endfunction()

# batchjpeg_arrow_probes(<probe> <library> <expected> ...): each probe is the source
# arrows/<probe>.cpp of the calling test folder, compiled as a source of batchjpeg::<library>
# would be, on demand, by a test that passes when the build prints <expected>: the line
# a build prints on success, or the missing header of an include against the layers.
function(batchjpeg_arrow_probes)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(probes ${ARGN})
  while(probes)
    list(POP_FRONT probes probe library expected)
    set(target ${folder}_arrow_${probe})
    add_library(${target} OBJECT EXCLUDE_FROM_ALL arrows/${probe}.cpp)
    target_link_libraries(${target} PRIVATE batchjpeg::${library})
    add_test(NAME ${target}
      COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${target})
    # Each builds in the build tree, as the package tests do: never two at once.
    set_tests_properties(${target} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}"
      RESOURCE_LOCK batchjpeg_build_tree)
  endwhile()
endfunction()
