# Writes the site (cmake -P, at build time): the page's files, the loader and
# the module, the module's two files also under names of their content with
# the page, the loader and the service worker pointing at those, and a gzip
# and a brotli copy beside each file but the PNG icons, for a server to send
# as they are. Called with -DSOURCE (web/site), -DSITE, -DLOADER (web/soraz.js),
# -DGLUE, -DWASM, -DSAMPLES (paths joined by "|"), -DSAMPLES_JSON, -DGZIP,
# -DBROTLI.
cmake_minimum_required(VERSION 3.16)
string(REPLACE "|" ";" SAMPLES "${SAMPLES}")

file(MAKE_DIRECTORY ${SITE} ${SITE}/samples)
if(EXISTS ${SOURCE})
  file(COPY ${SOURCE}/ DESTINATION ${SITE})
endif()
file(COPY ${GLUE} ${WASM} DESTINATION ${SITE})
file(COPY ${SAMPLES} ${SAMPLES_JSON} DESTINATION ${SITE}/samples)

# The names of content: a new module is a new name, so what a browser kept of
# the old one is never taken for it.
file(GLOB stale ${SITE}/soraz-core.*.js ${SITE}/soraz-core.*.wasm)
set(names "")
foreach(kind glue wasm)
  if(kind STREQUAL glue)
    set(from ${GLUE})
    set(ext js)
  else()
    set(from ${WASM})
    set(ext wasm)
  endif()
  file(SHA256 ${from} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  set(${kind}_name soraz-core.${hash}.${ext})
  list(REMOVE_ITEM stale ${SITE}/${${kind}_name})
  configure_file(${from} ${SITE}/${${kind}_name} COPYONLY)
  string(APPEND names ${hash})
endforeach()
if(stale)
  file(REMOVE ${stale})
endif()

# Replaces `what` by `by` in the site's copy of `file`, which must hold it.
function(point file what by)
  file(READ ${SITE}/${file} text)
  string(FIND "${text}" "${what}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${file} does not name ${what}")
  endif()
  string(REPLACE "${what}" "${by}" text "${text}")
  file(WRITE ${SITE}/${file}.new "${text}")
  file(RENAME ${SITE}/${file}.new ${SITE}/${file})
endfunction()
file(COPY ${LOADER} DESTINATION ${SITE})
point(soraz.js "{ glue: 'soraz-core.js', wasm: 'soraz-core.wasm' }" "{ glue: '${glue_name}', wasm: '${wasm_name}' }")
foreach(page index.html sw.js)
  point(${page} "soraz-core.js" "${glue_name}")
  point(${page} "soraz-core.wasm" "${wasm_name}")
endforeach()
# The worker's cache goes with the module: an old one is deleted on the
# worker's activation, and with it the old module.
point(sw.js "'soraz-site-v1'" "'soraz-site-v1-${names}'")

# Compressed copies, made again only when the file is newer; those of files
# no longer there go.
file(GLOB_RECURSE packed ${SITE}/*.gz ${SITE}/*.br)
foreach(p ${packed})
  string(REGEX REPLACE "\\.(gz|br)$" "" original ${p})
  if(NOT EXISTS ${original})
    file(REMOVE ${p})
  endif()
endforeach()
file(GLOB_RECURSE files ${SITE}/*)
foreach(f ${files})
  if(f MATCHES "\\.(gz|br|png|new)$")
    continue()
  endif()
  if(NOT EXISTS ${f}.gz OR ${f} IS_NEWER_THAN ${f}.gz)
    execute_process(COMMAND ${GZIP} -9 -n -c ${f} OUTPUT_FILE ${f}.gz RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "gzip ${f}: ${rc}")
    endif()
  endif()
  if(NOT EXISTS ${f}.br OR ${f} IS_NEWER_THAN ${f}.br)
    execute_process(COMMAND ${BROTLI} -q 11 -c ${f} OUTPUT_FILE ${f}.br RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "brotli ${f}: ${rc}")
    endif()
  endif()
endforeach()
