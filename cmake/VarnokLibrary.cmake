# One static library per source folder; every .cpp of the folder (not of its
# sub-folders, which are libraries of their own) belongs to it.
function(varnok_add_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;PCH" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _sources)
    # A folder whose first unit has not been written yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/.. ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${_sources} ${_headers})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/.. ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# One GoogleTest executable per library: every .cpp of the test folder, with
# the test-support library (tests/support). WIDGETS runs the tests under a
# QApplication, GUI under a QGuiApplication (painting into images without
# widgets), else a QCoreApplication.
function(varnok_add_test name)
  cmake_parse_arguments(ARG "WIDGETS;GUI" "" "LINKS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    # A library whose first test has not been written yet.
    return()
  endif()
  add_executable(${name} ${_sources} ${VARNOK_TEST_MAIN})
  if(ARG_WIDGETS)
    target_compile_definitions(${name} PRIVATE VARNOK_TEST_WIDGETS)
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
  elseif(ARG_GUI)
    target_compile_definitions(${name} PRIVATE VARNOK_TEST_GUI)
    target_link_libraries(${name} PRIVATE Qt6::Gui Qt6::Test)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} testsupport GTest::gtest GTest::gmock)
  # The same folders as TestDataPath() and AppDataPath() (tests/support), for
  # tests written before them.
  target_compile_definitions(${name} PRIVATE VARNOK_TEST_DATA="${VARNOK_TEST_DATA_DIR}"
                                             VARNOK_APP_DATA="${PROJECT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
