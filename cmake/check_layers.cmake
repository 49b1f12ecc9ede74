# Fails when an include of the application runs against its layers:
#   models, configs  <  cores  <  utils  <  features  <  app, entry
# Inside cores: providers and async include no other core folder; storage includes neither
# network nor services. Inside features the rooms stand in the order
#   providers  <  theme  <  navigation  <  widgets  <  dialogs  <  pages
# and a page includes no other page: the home shell builds the pages it shows, the login screen
# opens the configuration screen, and every page may read the home shell's state (its holder and
# state record). Only the plugin clients and the application entry reach the engine and the
# plugins' channel names. Screens take their colours from configs/app_colors.h only: no colour
# literal in src/features. JSON text is parsed in one place, with a nesting limit: no file of the
# application, nor of the folders named by JSON_ROOTS (more code that reads what comes from
# outside), calls another parser. A text from outside is shown letter for letter: every label is
# made by the one maker, features/theme/app_label.*, which sets the plain format (its rich label is
# for the program's own markup, with each outside part escaped), and every tool tip goes through
# its helper; no file of the application, nor of the folders named by TEXT_ROOTS, makes a label or
# sets a text format or a tool tip elsewhere, sets HTML or makes a rich text editor, opens a Qt
# dialog that shows its own texts as rich text, or makes a static text without the plain format.
# Run with -DSRC=<src folder> -DSTAMP=<file to touch> [-DJSON_ROOTS=<folder>|<folder>...]
# [-DTEXT_ROOTS=<folder>|<folder>...].
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
if(NOT files)
  message(FATAL_ERROR "No sources to check under '${SRC}' (give an absolute folder)")
endif()

function(layer_of path out)
  if(path MATCHES "^(models|configs)/")
    set(${out} 0 PARENT_SCOPE)
  elseif(path MATCHES "^cores/")
    set(${out} 1 PARENT_SCOPE)
  elseif(path MATCHES "^utils/")
    set(${out} 2 PARENT_SCOPE)
  elseif(path MATCHES "^features/")
    set(${out} 3 PARENT_SCOPE)
  elseif(path MATCHES "^(app|entry)/")
    set(${out} 4 PARENT_SCOPE)
  else()
    set(${out} -1 PARENT_SCOPE)
  endif()
endfunction()

# The room of a file inside features (its index in the order above), or -1.
set(feature_rooms providers theme navigation widgets dialogs pages)
function(room_of path out)
  set(room -1)
  if(path MATCHES "^features/([a-z_]+)/")
    list(FIND feature_rooms ${CMAKE_MATCH_1} room)
  endif()
  set(${out} ${room} PARENT_SCOPE)
endfunction()

# The screen folder of a page file, or empty.
function(page_of path out)
  set(page "")
  if(path MATCHES "^features/pages/([a-z_]+)/")
    set(page ${CMAKE_MATCH_1})
  endif()
  set(${out} "${page}" PARENT_SCOPE)
endfunction()

# Whether a file of one screen may include a file of another.
function(page_may_include from_page to_page included out)
  if(from_page STREQUAL "home" OR (from_page STREQUAL "login" AND to_page STREQUAL "config")
     OR included MATCHES "^features/pages/home/home_(notifier|state)\\.h$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The .h and .cpp files below the folders of an argument "<folder>|<folder>...".
function(files_below roots out)
  string(REPLACE "|" ";" folders "${roots}")
  set(found "")
  foreach(root ${folders})
    file(GLOB_RECURSE root_files ${root}/*.h ${root}/*.cpp)
    list(APPEND found ${root_files})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(errors "")
foreach(file ${files})
  layer_of(${file} from)
  room_of(${file} from_room)
  page_of(${file} from_page)
  file(STRINGS ${SRC}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    layer_of(${included} to)
    if(included MATCHES "^(engine|plugins)/")
      if(NOT (file STREQUAL "cores/services/plugin_clients.cpp" OR file MATCHES "^(app|entry)/"))
        string(APPEND errors "  ${file} -> ${included} (only the plugin clients reach the channels)\n")
      endif()
    elseif(to GREATER from)
      string(APPEND errors "  ${file} -> ${included} (runs up a layer)\n")
    elseif(file MATCHES "^cores/(providers|async)/" AND included MATCHES "^cores/"
           AND NOT included MATCHES "^cores/(providers|async)/")
      string(APPEND errors "  ${file} -> ${included} (the provider layer stands on no other core)\n")
    elseif(file MATCHES "^cores/storage/" AND included MATCHES "^cores/(network|services)/")
      string(APPEND errors "  ${file} -> ${included} (storage stands below network and services)\n")
    elseif(from_room GREATER -1)
      room_of(${included} to_room)
      page_of(${included} to_page)
      if(to_room GREATER from_room)
        string(APPEND errors "  ${file} -> ${included} (runs up a room of features)\n")
      elseif(NOT from_page STREQUAL "" AND NOT to_page STREQUAL "" AND NOT from_page STREQUAL to_page)
        page_may_include(${from_page} ${to_page} ${included} allowed)
        if(NOT allowed)
          string(APPEND errors "  ${file} -> ${included} (a page includes no other page)\n")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

foreach(file ${files})
  if(file MATCHES "^features/")
    file(STRINGS ${SRC}/${file} literals REGEX "0[xX][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]|QColor\\([0-9]|rgba?\\(|#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")
    foreach(line ${literals})
      string(STRIP "${line}" line)
      string(APPEND errors "  ${file}: ${line} (colours come from AppColors)\n")
    endforeach()
  endif()
endforeach()

# Every parse of JSON text goes through rec::parseJson (models/record/json_value.cpp) or, for
# records, the fast reader behind fromJsonText (models/record/json_view.cpp).
set(json_parsers "(Json|json|ordered_json|basic_json)::(parse|accept|sax_parse|from_cbor|from_msgpack|from_ubjson|from_bjdata|from_bson)[ \t]*\\(|QJsonDocument::fromJson|simdjson::|\"_json")
set(json_files "")
foreach(file ${files})
  if(NOT file MATCHES "^models/record/json_v(alue|iew)\\.cpp$")
    list(APPEND json_files ${SRC}/${file})
  endif()
endforeach()
files_below("${JSON_ROOTS}" root_files)
list(APPEND json_files ${root_files})
foreach(path ${json_files})
  file(STRINGS ${path} parses REGEX "${json_parsers}")
  file(RELATIVE_PATH shown ${SRC} ${path})
  foreach(line ${parses})
    string(STRIP "${line}" line)
    string(APPEND errors "  ${shown}: ${line} (JSON text is read with rec::parseJson or a record's fromJsonText)\n")
  endforeach()
endforeach()

# Texts from outside, shown letter for letter. The patterns hold no semicolon: a list would split
# them.
set(text_files "")
foreach(file ${files})
  list(APPEND text_files ${SRC}/${file})
endforeach()
files_below("${TEXT_ROOTS}" root_files)
list(APPEND text_files ${root_files})
set(label_maker "^features/theme/app_label\\.(h|cpp)$")
# Each line of the text files that matches `pattern`, outside the files `allowed` names (a regular
# expression of paths below SRC, or none) and unless it also matches `harmless`, is an error.
function(refuse_text pattern allowed harmless reason)
  set(found_errors "")
  foreach(path ${text_files})
    file(RELATIVE_PATH shown ${SRC} ${path})
    if(allowed AND shown MATCHES "${allowed}")
      continue()
    endif()
    file(STRINGS ${path} found REGEX "${pattern}" ENCODING UTF-8)
    foreach(line ${found})
      if(harmless AND line MATCHES "${harmless}")
        continue()
      endif()
      string(STRIP "${line}" line)
      string(APPEND found_errors "  ${shown}: ${line} (${reason})\n")
    endforeach()
  endforeach()
  set(errors "${errors}${found_errors}" PARENT_SCOPE)
endfunction()
refuse_text("new[ \t]+QLabel([^A-Za-z0-9_]|$)|[^A-Za-z0-9_:<\"]QLabel[({]|make_unique<QLabel>|(class|struct)[ \t][^{]*:[^{]*[^A-Za-z0-9_]QLabel([^A-Za-z0-9_]|$)"
            "${label_maker}" "" "a label is an AppLabel, features/theme/app_label.h")
refuse_text("setTextFormat[ \t]*\\(" "${label_maker}" "setTextFormat[ \t]*\\([ \t]*Qt::PlainText[ \t]*\\)"
            "a label's format is set by AppLabel, AppLabel::rich for the program's own markup")
refuse_text("setToolTip[ \t]*\\(|QToolTip::|ToolTipRole|setWhatsThis[ \t]*\\(|QWhatsThis" "${label_maker}" ""
            "a tool tip is set with setPlainToolTip")
refuse_text("QMessageBox|QErrorMessage|QInputDialog|QProgressDialog" "" ""
            "its texts are read as markup: the program's dialogs are in features/dialogs/app_dialogs.h")
refuse_text("setHtml[ \t]*\\(|insertHtml[ \t]*\\(|fromHtml[ \t]*\\(|QTextBrowser|QTextEdit" "" ""
            "HTML is the program's own, in an AppLabel::rich")
foreach(path ${text_files})
  file(STRINGS ${path} statics REGEX "QStaticText" ENCODING UTF-8)
  file(STRINGS ${path} plain REGEX "setTextFormat[ \t]*\\([ \t]*Qt::PlainText[ \t]*\\)")
  if(statics AND NOT plain)
    file(RELATIVE_PATH shown ${SRC} ${path})
    list(GET statics 0 line)
    string(STRIP "${line}" line)
    string(APPEND errors "  ${shown}: ${line} (a static text is given the plain format)\n")
  endif()
endforeach()

if(errors)
  message(FATAL_ERROR "Against the layers and the code's rules:\n${errors}")
endif()
file(TOUCH ${STAMP})
