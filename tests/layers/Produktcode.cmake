# The sources the layer checks read as product code, relative to VELTO_SOURCE_DIR and sorted:
# every .h and .cpp but those of the tests, benchmarks and fuzz targets, of the paths `ausser`
# matches (a regular expression; empty: none more) and of build folders inside the checkout.
function(velto_produktquellen ergebnis ausser)
  file(GLOB_RECURSE quellen RELATIVE "${VELTO_SOURCE_DIR}" "${VELTO_SOURCE_DIR}/*.h" "${VELTO_SOURCE_DIR}/*.cpp")
  list(SORT quellen)
  set(produkt "")
  foreach(q IN LISTS quellen)
    if(q MATCHES "^(tests|bench|fuzz)/")
      continue()
    endif()
    if(NOT ausser STREQUAL "" AND q MATCHES "${ausser}")
      continue()
    endif()
    string(REGEX REPLACE "/.*$" "" oben "${q}")
    if(EXISTS "${VELTO_SOURCE_DIR}/${oben}/CMakeCache.txt")
      continue() # a build folder inside the checkout
    endif()
    list(APPEND produkt "${q}")
  endforeach()
  set(${ergebnis} "${produkt}" PARENT_SCOPE)
endfunction()
