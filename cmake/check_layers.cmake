# Fails when an include of the application runs against its layers:
#   models, configs  <  cores  <  utils  <  features  <  app, entry
# Inside cores: providers and async include no other core folder; storage includes neither
# network nor services. Only the plugin clients and the application entry reach the engine and
# the plugins' channel names. Run with -DSRC=<src folder> -DSTAMP=<file to touch>.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)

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

set(errors "")
foreach(file ${files})
  layer_of(${file} from)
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
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Includes against the layers:\n${errors}")
endif()
file(TOUCH ${STAMP})
