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

# ---- The page's parts under Node.js ----------------------------------------------

# The line discipline, and the program's module through the page's WASI
# layer, without a browser.
add_test(NAME page_parts
  COMMAND ${KWADRATOWA_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/page_parts_test.mjs)
set_tests_properties(page_parts PROPERTIES ENVIRONMENT "KWADRATOWA_PAGE_MODULE=${page_module}")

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
# single binary that npm pins in the lockfile.
add_test(NAME page_scripts_lint
  COMMAND ${npm_test_tree}/node_modules/.bin/biome ci --colors=off ${PROJECT_SOURCE_DIR})
set_tests_properties(page_scripts_lint PROPERTIES
  FIXTURES_REQUIRED npm_test_tree WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})

# Debian's Python, where python3-selenium is installed.
set(KWADRATOWA_BROWSER_PYTHON /usr/bin/python3 CACHE FILEPATH
  "The Python that has Selenium, for the browser tests")
add_test(NAME page_in_chromium
  COMMAND ${KWADRATOWA_BROWSER_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/browser_test.py chromium
    ${KWADRATOWA_PAGE} ${host_program})
set_tests_properties(page_in_chromium PROPERTIES
  FIXTURES_REQUIRED "host_build;npm_test_tree"
  ENVIRONMENT "KWADRATOWA_NODE_MODULES=${npm_test_tree}/node_modules;KWADRATOWA_FAULTY_PAGES=${faulty_pages}")

find_program(KWADRATOWA_FIREFOX firefox-esr)
add_test(NAME page_in_firefox
  COMMAND ${KWADRATOWA_BROWSER_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/browser_test.py firefox
    ${KWADRATOWA_PAGE} ${host_program})
set_tests_properties(page_in_firefox PROPERTIES
  FIXTURES_REQUIRED "host_build;npm_test_tree"
  ENVIRONMENT "KWADRATOWA_NODE_MODULES=${npm_test_tree}/node_modules;KWADRATOWA_FIREFOX=${KWADRATOWA_FIREFOX};KWADRATOWA_FAULTY_PAGES=${faulty_pages}")

# WebKit (WebKitGTK's MiniBrowser, driven by Debian's WebKitWebDriver) wants
# a display: xvfb-run gives it one with no screen.
add_test(NAME page_in_webkit
  COMMAND xvfb-run -a ${KWADRATOWA_BROWSER_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/browser_test.py webkit
    ${KWADRATOWA_PAGE} ${host_program})
set_tests_properties(page_in_webkit PROPERTIES
  FIXTURES_REQUIRED "host_build;npm_test_tree"
  ENVIRONMENT "KWADRATOWA_NODE_MODULES=${npm_test_tree}/node_modules;KWADRATOWA_FAULTY_PAGES=${faulty_pages}")
set_tests_properties(page_in_chromium page_in_firefox page_in_webkit PROPERTIES RESOURCE_LOCK browser)

# The graph beside the terminal, held against the report in the same page
# (graph_test.py), in both browsers.
add_test(NAME graph_in_chromium
  COMMAND ${KWADRATOWA_BROWSER_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/graph_test.py chromium
    ${KWADRATOWA_PAGE})
add_test(NAME graph_in_firefox
  COMMAND ${KWADRATOWA_BROWSER_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/graph_test.py firefox
    ${KWADRATOWA_PAGE})
set_tests_properties(graph_in_firefox PROPERTIES
  FIXTURES_REQUIRED npm_test_tree
  ENVIRONMENT "KWADRATOWA_NODE_MODULES=${npm_test_tree}/node_modules;KWADRATOWA_FIREFOX=${KWADRATOWA_FIREFOX}")
set_tests_properties(graph_in_chromium graph_in_firefox PROPERTIES RESOURCE_LOCK browser)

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
set_tests_properties(paper_in_chromium PROPERTIES FIXTURES_REQUIRED "host_build;npm_test_tree"
  ENVIRONMENT "KWADRATOWA_NODE_MODULES=${npm_test_tree}/node_modules" RESOURCE_LOCK browser)

# ---- The order: what answers first runs first ------------------------------------

# CTest starts first the tests that others wait for (the fixtures), then
# those of highest COST (also without -j); with -j (the presets give 2), a
# test that failed in the last run before all. So the page's parts under
# Node.js (under a second) come first, made a test the fixtures wait for;
# then the fixtures of the browser tests and, beside them, the graph in
# Chromium, which needs neither; then the page in Chromium; the other
# browsers and the host's suites after.
set_tests_properties(host_build npm_test_tree PROPERTIES DEPENDS page_parts)
set_tests_properties(page_parts PROPERTIES COST 1000)
set_tests_properties(host_build npm_test_tree PROPERTIES COST 900)
set_tests_properties(graph_in_chromium PROPERTIES COST 800)
set_tests_properties(page_in_chromium PROPERTIES COST 700)

# ---- The page, built again -----------------------------------------------------

# Another build of the page in a deeper folder, with another time zone and
# umask, must give the same bytes.
add_test(NAME page_reproducible
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/page_again.sh ${PROJECT_SOURCE_DIR}
    ${CMAKE_TOOLCHAIN_FILE} ${CMAKE_CURRENT_BINARY_DIR}/again/one/more/level ${KWADRATOWA_PAGE})
