# tests/install/manual_page.cmake: the manual page renders without a warning, through
# groff and through man -l, names its licence, lists every console command the
# program accepts, and quotes the program's texts with their exact spacing.
#   cmake -D SOURCE_DIR=... -D WORK_DIR=... -P manual_page.cmake
include("${CMAKE_CURRENT_LIST_DIR}/support.cmake")
set(page "${SOURCE_DIR}/packaging/tavrena.6")

# 1. Both renderings are silent on standard error. -P-cbou: plain text, no emphasis.
execute_process(COMMAND groff -ww -man -Tutf8 -P-cbou "${page}"
                RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
expect_equal("groff -ww -man -Tutf8: status" "${status}" "0")
expect_equal("groff -ww -man -Tutf8: warnings" "${warnings}" "")
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 MANPAGER=cat PAGER=cat
                        man --warnings=w -l "${page}"
                RESULT_VARIABLE status OUTPUT_VARIABLE man_text ERROR_VARIABLE warnings)
expect_equal("man -l: status" "${status}" "0")
expect_equal("man -l: warnings" "${warnings}" "")
string(FIND "${man_text}" "CONSOLE COMMANDS" at)
if(at LESS 0)
  message(FATAL_ERROR "man -l rendered no CONSOLE COMMANDS section:\n${man_text}")
endif()
# The licence, in the section where readers of manual pages look for it.
string(REGEX MATCH "\nCOPYRIGHT\n.*\nSEE ALSO\n" licence_section "${man_text}")
string(FIND "${licence_section}" "(GPL-3.0-or-later)" at)
if(at LESS 0)
  message(FATAL_ERROR "man -l rendered no COPYRIGHT section naming GPL-3.0-or-later:\n${man_text}")
endif()

# 2. The commands the console compares its line with are exactly the commands the
# page's CONSOLE COMMANDS section lists (its .TP tags, less the example moves).
file(READ "${SOURCE_DIR}/frontend/console.cpp" console)
string(REGEX MATCHALL "strcmp\\(line, \"[A-Z]+\"\\)" compared "${console}")
set(accepted "")
foreach(call IN LISTS compared)
  string(REGEX REPLACE ".*\"([A-Z]+)\".*" "\\1" word "${call}")
  string(TOLOWER "${word}" word)
  list(APPEND accepted "${word}")
endforeach()
if(NOT accepted)
  message(FATAL_ERROR "found no command comparisons in frontend/console.cpp; "
                      "teach this test how the console recognises its commands")
endif()

file(READ "${page}" source)
string(REGEX MATCH "\n\\.SH \"CONSOLE COMMANDS\"\n.*\n\\.SH \"THE ENGINE THINKS\"" section "${source}")
string(REGEX MATCHALL "\n\\.TP\n\\.BR? [^\n]*" tags "${section}")
set(listed "")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "\n\\.TP\n\\.BR? " "" tag "${tag}")
  string(REGEX MATCHALL "[a-z0-9]+" words "${tag}")
  list(APPEND listed ${words})
endforeach()
list(REMOVE_ITEM listed e2e4 e7e8q)
foreach(list_name accepted listed)
  list(REMOVE_DUPLICATES ${list_name})
  list(SORT ${list_name})
endforeach()
expect_equal("commands in the manual page against commands of frontend/console.cpp"
             "${listed}" "${accepted}")

# 3. The options of the table in frontend/command_line.cpp (names and second
# spellings) are exactly the options the page's OPTIONS section lists.
file(READ "${SOURCE_DIR}/frontend/command_line.cpp" command_line)
string(REGEX MATCHALL "\\{\"-[-a-z]+\", (nullptr|\"-[-a-z]+\")" rows "${command_line}")
set(options "")
foreach(row IN LISTS rows)
  string(REGEX MATCHALL "-[-a-z]+" spellings "${row}")
  list(APPEND options ${spellings})
endforeach()
if(NOT options)
  message(FATAL_ERROR "found no option rows in frontend/command_line.cpp; "
                      "teach this test how the table of options is written")
endif()
string(REGEX MATCH "\n\\.SH OPTIONS\n.*\n\\.SH STARTING" section "${source}")
string(REGEX MATCHALL "\n\\.TP\n\\.B[IR]? [^\n]*" tags "${section}")
set(listed "")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "\n\\.TP\n\\.B[IR]? " "" tag "${tag}")
  string(REPLACE "\\-" "-" tag "${tag}")
  string(REGEX MATCHALL "-[-a-z]+" spellings "${tag}")
  list(APPEND listed ${spellings})
endforeach()
foreach(list_name options listed)
  list(SORT ${list_name})
endforeach()
expect_equal("options in the manual page against the options of frontend/command_line.cpp"
             "${listed}" "${options}")

# 4. The program's own texts, between the page's quotation marks, exactly spaced.
set(texts
  "Su jugada: "
  "   Tavrena II version 1.30 RX, febrero 2013"
  " BLANCAS JUEGAN "
  " NEGRAS JUEGAN  "
  "Jugada ilegal o Comando no reconocido"
  "Rey blanco en e1 en jaque"
  "Rey negro en e8 en jaque"
  " Jugador-Jugador SI"
  " Jugador-Jugador NO"
  " Nivel: "
  "Nivel= n segundos"
  " Ply: "
  "  Mi jugada: "
  "  MATE en n  "
  "  blancas ganan JAQUE MATE   "
  "  negras ganan JAQUE MATE   "
  " MATE!!..."
  " TABLAS AHOGADO!!..."
  "Tavrena_II 1.30"
  "move e7e5"
  "Illegal move: move"
  "Error (unknown command): word"
  "Sin memoria suficiente para las hash.")
foreach(quoted IN LISTS texts)
  string(FIND "${text}" "“${quoted}”" at)
  if(at LESS 0)
    message(FATAL_ERROR "the rendered manual page does not quote “${quoted}”")
  endif()
endforeach()
