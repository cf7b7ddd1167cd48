# Writes the service worker with a hash of the build's files in its cache's name: a page whose
# files changed is kept afresh. Run after each link of the page (web/CMakeLists.txt).
#   cmake -DSITE=folder -DTEMPLATE=sw.js.in -P write_service_worker.cmake
file(GLOB site_files "${SITE}/*")
list(FILTER site_files EXCLUDE REGEX "/sw\\.js$|\\.(br|gz)$")
list(SORT site_files)
set(hashes "")
foreach(site_file IN LISTS site_files)
  file(SHA256 "${site_file}" file_hash)
  string(APPEND hashes "${file_hash}\n")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING "${build_hash}" 0 16 ROOMCODE_BUILD_HASH)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
