# Writes the page's shell: TEMPLATE with the stored layout LAYOUT put in as
# base64 text where it says @VIEWER_LAYOUT_BASE64@, to OUT. Only that one
# place is replaced: the rest of the template (the licences among it) is
# written as it is.
# usage: cmake -DTEMPLATE=... -DLAYOUT=... -DOUT=... -P write_shell.cmake
execute_process(COMMAND base64 -w 0 ${LAYOUT} OUTPUT_VARIABLE layout_text
                RESULT_VARIABLE failed)
if(failed OR layout_text STREQUAL "")
  message(FATAL_ERROR "base64 could not encode the layout ${LAYOUT}")
endif()
file(READ ${TEMPLATE} page)
string(REPLACE "@VIEWER_LAYOUT_BASE64@" "${layout_text}" page "${page}")
file(WRITE ${OUT} "${page}")
