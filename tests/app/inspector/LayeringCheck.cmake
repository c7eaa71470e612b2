# Checks that nothing of ImGui reaches the engine or the game:
#   LINKS     every library the engine and game targets link, transitively, "|"-separated
#   ARCHIVES  the built static libraries, "|"-separated, whose symbols are listed with NM
#   SOURCES   source folders, "|"-separated, whose files must include no ImGui header
# Any one of them may be empty. Fails (a fatal error) naming what it found.
cmake_minimum_required(VERSION 3.25)

set(problems "")

string(REPLACE "|" ";" links "${LINKS}")
foreach(link IN LISTS links)
  string(TOLOWER "${link}" lower)
  if(lower MATCHES "imgui")
    list(APPEND problems "links ${link}")
  endif()
endforeach()

string(REPLACE "|" ";" archives "${ARCHIVES}")
foreach(archive IN LISTS archives)
  execute_process(COMMAND "${NM}" "${archive}" OUTPUT_VARIABLE symbols
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    list(APPEND problems "cannot list the symbols of ${archive}")
    continue()
  endif()
  string(REGEX MATCH "[^\n]*(ImGui|imgui)[^\n]*" found "${symbols}")
  if(found)
    list(APPEND problems "${archive} holds an ImGui symbol: ${found}")
  endif()
endforeach()

string(REPLACE "|" ";" folders "${SOURCES}")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE files "${folder}/*.h" "${folder}/*.hpp" "${folder}/*.inl" "${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*imgui")
    if(includes)
      list(APPEND problems "${file} includes ImGui: ${includes}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "ImGui reaches the engine or the game:\n  ${text}")
endif()
message(STATUS "no ImGui in the engine or the game")
