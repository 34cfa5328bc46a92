# ---- The module run by test programs built for the host ----------------------

# WASI starts no process, so the suites that start the program run from a
# build for the host (a fixture, so that the preset's tests need nothing
# built beforehand), against the module under Node.js. That build's native
# program is also the browser tests' oracle. Left out: the Terminal suites
# (Terminal.*, and Terminal/*, the job-control table's rows), which need the
# pause's terminal interface (termios, signals, job control) that WASI lacks; and the failed writes to a reader that went away, whose
# terminal rows Node.js itself cannot pass: at its exit it puts back the
# settings of a terminal that is gone, and aborts on the error.
set(host_tree ${PROJECT_BINARY_DIR}/host)
set(host_program ${host_tree}/src/kwadratowa)
string(REPLACE ";" "|" module_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
add_test(NAME host_build
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DTREE=${host_tree}
    -DMODULE=$<TARGET_FILE:kwadratowa> -DEMULATOR=${module_emulator}
    -P ${CMAKE_CURRENT_LIST_DIR}/host_build.cmake)
set_tests_properties(host_build PROPERTIES FIXTURES_SETUP host_build)

add_test(NAME program_tests COMMAND ${host_tree}/tests/program_tests
  --gtest_filter=-Terminal.*:Terminal/*:Program.ReportsAWriteThatFailsAfterTheReaderWentAway)
add_test(NAME differential_tests COMMAND ${host_tree}/tests/differential_tests)
set_tests_properties(program_tests differential_tests PROPERTIES FIXTURES_REQUIRED host_build)

# The module's number format (the C library's printf) against the native
# one (to_chars), over the differential cases, the subnormal midpoints, the
# ties of six digits and random doubles (number_format_test.mjs).
add_test(NAME module_formats_as_native
  COMMAND ${KWADRATOWA_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/number_format_test.mjs)
set_tests_properties(module_formats_as_native PROPERTIES
  FIXTURES_REQUIRED host_build
  ENVIRONMENT "KWADRATOWA_PAGE_MODULE=${page_module};KWADRATOWA_NATIVE_FORMAT=${host_tree}/tests/format_numbers;KWADRATOWA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")

# ---- The page's parts under Node.js ----------------------------------------------

# The line discipline, and the program's module through the page's WASI
# layer, without a browser.
add_test(NAME page_parts
  COMMAND ${KWADRATOWA_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/page_parts_test.mjs)
# The page's analysis of a run, held number for number against the
# program's report of the same run: every differential case, and answers
# that fail, stop short or end (analysis_test.mjs).
add_test(NAME page_analysis
  COMMAND ${KWADRATOWA_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/analysis_test.mjs)
set_tests_properties(page_parts page_analysis PROPERTIES
  ENVIRONMENT "KWADRATOWA_PAGE_MODULE=${page_module}")

# ---- The page in a browser -----------------------------------------------------

# Pages built with a fault on purpose, which the page must show and survive:
# a policy that forbids compiling WebAssembly, and a program that traps
# after its first answer.
set(faulty_pages ${CMAKE_CURRENT_BINARY_DIR}/faulty)
kwadratowa_page(${faulty_pages}/no-wasm-eval.html ${page_module} --no-wasm-eval)
add_executable(planted_trap ${CMAKE_CURRENT_LIST_DIR}/planted_trap.cpp)
set_target_properties(planted_trap PROPERTIES SUFFIX .wasm)
kwadratowa_page_module(${faulty_pages}/trap.wasm planted_trap)
kwadratowa_page(${faulty_pages}/trap.html ${faulty_pages}/trap.wasm)
add_custom_target(faulty_pages ALL
  DEPENDS ${faulty_pages}/no-wasm-eval.html ${faulty_pages}/trap.html)
add_dependencies(faulty_pages page_inputs)
file(MAKE_DIRECTORY ${faulty_pages})

# The tests' own npm tree, with the development dependencies that the page
# does not carry: puppeteer-core, which drives Firefox (it has no driver in
# Debian) over WebDriver BiDi, and xterm.js without a browser, which draws
# the Linux terminal's screens with the page's own terminal.
set(npm_test_tree ${CMAKE_CURRENT_BINARY_DIR}/npm-test)
add_test(NAME npm_test_tree
  COMMAND sh -c "mkdir -p \"$0\" && cp \"$1/package.json\" \"$1/package-lock.json\" \"$0\" &&
    cd \"$0\" && \"$2\" ci --prefer-offline --ignore-scripts --no-audit --no-fund --loglevel=error"
    ${npm_test_tree} ${CMAKE_CURRENT_SOURCE_DIR} ${KWADRATOWA_NPM})
set_tests_properties(npm_test_tree PROPERTIES FIXTURES_SETUP npm_test_tree)
# The page's scripts, the tests' and the tools' JavaScript, formatted and
# linted by Biome (biome.json), from the same tree: one tool for both, a
# single binary that npm pins in the lockfile. biome.json keeps build/ and
# dist/ out of its walk through the tree (the `!!` patterns): a Wine prefix
# there links its drive z: to /, and Biome follows links. Its warnings fail
# the test too, as clang-tidy's do (an unused variable is only a warning).
add_test(NAME page_scripts_lint
  COMMAND ${npm_test_tree}/node_modules/.bin/biome ci --colors=off --error-on-warnings
    ${PROJECT_SOURCE_DIR})
set_tests_properties(page_scripts_lint PROPERTIES
  FIXTURES_REQUIRED npm_test_tree WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})

# Debian's Python, where python3-selenium is installed.
set(KWADRATOWA_BROWSER_PYTHON /usr/bin/python3 CACHE FILEPATH
  "The Python that has Selenium, for the browser tests")
find_program(KWADRATOWA_FIREFOX firefox-esr)

# The native program's screens on a Linux terminal for every run that the
# page's table holds the page against, computed once for all the engines
# (native_screens.py).
set(native_screens ${CMAKE_CURRENT_BINARY_DIR}/native-screens.json)
add_test(NAME native_screens
  COMMAND ${KWADRATOWA_BROWSER_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/native_screens.py
    ${host_program} ${native_screens})
set_tests_properties(native_screens PROPERTIES
  FIXTURES_SETUP native_screens FIXTURES_REQUIRED "host_build;npm_test_tree"
  ENVIRONMENT "KWADRATOWA_NODE_MODULES=${npm_test_tree}/node_modules")

# The tables of the page in a browser, a row each: its name, its script, the
# engines it runs in; each registered as <name>_in_<engine>, run as
#   SCRIPT ENGINE PAGE
# with the native screens, the npm tree and the faulty pages named in its
# environment. page: the terminal against the Linux terminal's screens, the
# page's own keys, layouts, accessibility, the faulty pages and a teacher's
# link (browser_test.py); graph: the graph beside the terminal, held against
# the report in the same page (graph_test.py); solution: the worked solution
# under the graph, its text held against a table, with the screen reader's
# tree (Chromium), axe-core and the comma's button (solution_test.py).
# WebKit is WebKitGTK's
# MiniBrowser, driven by Debian's WebKitWebDriver.
#
# No lock between them: each test starts its browsers in a folder of its own
# in the build tree (tools/browsers.py), with their own profile, port and
# (WebKit) display, and waits on the page's state, never on a quiet spell
# that a busy machine could stretch, so that they run side by side.
set(browser_tables
  "page browser_test.py chromium firefox webkit"
  "graph graph_test.py chromium firefox"
  "solution solution_test.py chromium firefox webkit")
foreach(table IN LISTS browser_tables)
  string(REPLACE " " ";" table "${table}")
  list(POP_FRONT table name script)
  foreach(engine IN LISTS table)
    add_test(NAME ${name}_in_${engine}
      COMMAND ${KWADRATOWA_BROWSER_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/${script} ${engine}
        ${KWADRATOWA_PAGE})
    set_tests_properties(${name}_in_${engine} PROPERTIES
      FIXTURES_REQUIRED "native_screens;npm_test_tree" COST 700
      ENVIRONMENT "KWADRATOWA_NODE_MODULES=${npm_test_tree}/node_modules;KWADRATOWA_FIREFOX=${KWADRATOWA_FIREFOX};KWADRATOWA_FAULTY_PAGES=${faulty_pages};KWADRATOWA_NATIVE_SCREENS=${native_screens};KWADRATOWA_BROWSER_HOME=${CMAKE_CURRENT_BINARY_DIR}/browsers/${name}_in_${engine}")
  endforeach()
endforeach()

# The page on paper, at every width and zoom, and in a teacher's hands
# (paper_test.py): printed to PDF, read by pdftotext and pdftoppm, its
# worksheet's QR codes read by zbarimg; beside the page, the same page
# built knowing the address where a release would publish it.
set(addressed_page ${CMAKE_CURRENT_BINARY_DIR}/addressed/kwadratowa-${PROJECT_VERSION}.html)
set(test_page_address https://kwadratowa.example.org/strona/)
kwadratowa_page(${addressed_page} ${page_module} --address=${test_page_address})
add_custom_target(addressed_page ALL DEPENDS ${addressed_page})
add_dependencies(addressed_page page_inputs)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/addressed)
add_test(NAME paper_in_chromium
  COMMAND ${KWADRATOWA_BROWSER_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/paper_test.py
    ${KWADRATOWA_PAGE} ${addressed_page} ${test_page_address} ${host_program})
# Its own registration: it runs the native program itself, in one engine,
# on runs of its own, and opens two pages.
set_tests_properties(paper_in_chromium PROPERTIES FIXTURES_REQUIRED "host_build;npm_test_tree"
  COST 700
  ENVIRONMENT "KWADRATOWA_NODE_MODULES=${npm_test_tree}/node_modules;KWADRATOWA_BROWSER_HOME=${CMAKE_CURRENT_BINARY_DIR}/browsers/paper_in_chromium")

# ---- The order: what answers first runs first ------------------------------------

# CTest starts first the tests that others wait for (the fixtures), then
# those of highest COST (also without -j); with -j (the presets give 2), a
# test that failed in the last run before all. So the page's parts under
# Node.js (under a second) come first, made a test the fixtures wait for;
# then the fixtures of the browser tables (the host's build, the tests' npm
# tree, the native screens); then the longest, beside each other: the
# host's differential suite, then the browser tables (COST above).
set_tests_properties(host_build npm_test_tree PROPERTIES DEPENDS page_parts)
set_tests_properties(page_parts PROPERTIES COST 1000)
set_tests_properties(page_analysis PROPERTIES COST 950)
set_tests_properties(host_build npm_test_tree PROPERTIES COST 900)
set_tests_properties(differential_tests PROPERTIES COST 800)

# ---- The page, built again -----------------------------------------------------

# Another build of the page in a deeper folder, with another time zone and
# umask, must give the same bytes.
add_test(NAME page_reproducible
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/page_again.sh ${PROJECT_SOURCE_DIR}
    ${CMAKE_TOOLCHAIN_FILE} ${CMAKE_CURRENT_BINARY_DIR}/again/one/more/level ${KWADRATOWA_PAGE})
