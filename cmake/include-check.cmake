# The include check of one library (cmake/layers.cmake): every quoted include
# of its files names a header of its own folder or of a folder it may use.
#
#   cmake -DLIBRARY=<folder> -DALLOWED=<folder;...> -DFILES=<file;...> -DSTAMP=<file> -P include-check.cmake
#
# The one fact to know: the tool's headers are included by their path under
# src/ ("number/decimal.h"), so the first part of the path is the library.
cmake_minimum_required(VERSION 3.25)
foreach(variable LIBRARY ALLOWED FILES STAMP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "include-check.cmake: ${variable} is not set")
  endif()
endforeach()

set(refused "")
foreach(file IN LISTS FILES)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" folder "${header}")
    if(NOT header MATCHES "/" OR NOT folder IN_LIST ALLOWED)
      string(APPEND refused "\n  ${file}: #include \"${header}\"")
    endif()
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "src/${LIBRARY}/ may include only from ${ALLOWED}; refused:${refused}")
endif()
file(TOUCH ${STAMP})
