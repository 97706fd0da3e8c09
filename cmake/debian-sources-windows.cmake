# The libraries that Debian ships no MinGW build of, compiled into Sorvel.exe from Debian's own
# source packages: SQLite (the local store), pugixml and minizip (documents). The repository holds
# none of their sources: scripts/build-windows.sh fetches them with `apt-get source` into
# SORVEL_DEBIAN_SOURCES, once per build folder, as <package>/source -> <package>-<version>.
# The targets carry the names the Linux build gets from find_package and pkg-config, so the
# libraries and tests that use them read the same on both systems.
set(SORVEL_DEBIAN_SOURCES "${CMAKE_BINARY_DIR}/debian-sources" CACHE PATH
    "Debian source packages fetched by scripts/build-windows.sh")
enable_language(C)

function(sorvel_debian_source package out)
  set(tree "${SORVEL_DEBIAN_SOURCES}/${package}/source")
  if(NOT IS_DIRECTORY "${tree}")
    message(FATAL_ERROR "Debian's source package ${package} is not in ${tree}: "
                        "scripts/build-windows.sh fetches it (apt-get source ${package})")
  endif()
  file(REAL_PATH "${tree}" tree)
  set(${out} "${tree}" PARENT_SCOPE)
endfunction()

# Debian's sqlite3 source package is SQLite's canonical tree, not the one-file amalgamation:
# its own build makes the amalgamation (with the build machine's compiler and tclsh), once
# for each source version, and MinGW compiles that one file.
sorvel_debian_source(sqlite3 SORVEL_SQLITE_TREE)
get_filename_component(version_folder "${SORVEL_SQLITE_TREE}" NAME)
set(SORVEL_SQLITE_AMALGAMATION "${CMAKE_BINARY_DIR}/third-party/${version_folder}")
if(NOT EXISTS "${SORVEL_SQLITE_AMALGAMATION}/sqlite3.c")
  message(STATUS "Making SQLite's amalgamation from ${SORVEL_SQLITE_TREE}")
  execute_process(
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/sqlite-amalgamation.sh" "${SORVEL_SQLITE_TREE}"
            "${SORVEL_SQLITE_AMALGAMATION}"
    RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "SQLite's amalgamation could not be made (see "
                        "${SORVEL_SQLITE_AMALGAMATION}-work/make.log)")
  endif()
endif()
add_library(sorvel_sqlite3 STATIC "${SORVEL_SQLITE_AMALGAMATION}/sqlite3.c")
target_include_directories(sorvel_sqlite3 SYSTEM PUBLIC "${SORVEL_SQLITE_AMALGAMATION}")
# As Debian builds libsqlite3 wherever SQL could tell the two apart (serialized threading,
# deleted content overwritten, LIKE and the quoting rules as there), so that the store behaves
# alike on both systems; without what Sorvel.exe never uses (run-time extension loading, the
# deprecated calls, the memory statistics).
target_compile_definitions(sorvel_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_SECURE_DELETE SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_MAX_SCHEMA_RETRY=25 SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_DEPRECATED
  SQLITE_DEFAULT_MEMSTATUS=0)
# -O2 as Debian's own build: -O3 takes much longer over its 250 000 lines for nothing the store
# would notice.
target_compile_options(sorvel_sqlite3 PRIVATE -w -O2)
add_library(SQLite::SQLite3 ALIAS sorvel_sqlite3)

# pugixml: its one source file, with Debian's configuration (none beyond upstream's defaults).
sorvel_debian_source(pugixml SORVEL_PUGIXML_TREE)
add_library(sorvel_pugixml STATIC "${SORVEL_PUGIXML_TREE}/src/pugixml.cpp")
target_include_directories(sorvel_pugixml SYSTEM PUBLIC "${SORVEL_PUGIXML_TREE}/src")
target_compile_options(sorvel_pugixml PRIVATE -w)
add_library(pugixml::pugixml ALIAS sorvel_pugixml)

# minizip over MinGW's zlib: the library part Debian builds (libminizip), plus its Win32 file
# functions, which open files by their UTF-16 names. Its headers are reached as <minizip/…>,
# where Debian installs them.
sorvel_debian_source(minizip SORVEL_MINIZIP_TREE)
add_library(sorvel_minizip STATIC
  "${SORVEL_MINIZIP_TREE}/ioapi.c" "${SORVEL_MINIZIP_TREE}/iowin32.c"
  "${SORVEL_MINIZIP_TREE}/mztools.c" "${SORVEL_MINIZIP_TREE}/unzip.c"
  "${SORVEL_MINIZIP_TREE}/zip.c")
set(minizip_include "${CMAKE_BINARY_DIR}/third-party/minizip-include")
file(MAKE_DIRECTORY "${minizip_include}")
file(CREATE_LINK "${SORVEL_MINIZIP_TREE}" "${minizip_include}/minizip" SYMBOLIC)
target_include_directories(sorvel_minizip SYSTEM PUBLIC "${minizip_include}"
                           PRIVATE "${SORVEL_MINIZIP_TREE}")
target_link_libraries(sorvel_minizip PUBLIC ZLIB::ZLIB)
target_compile_options(sorvel_minizip PRIVATE -w)
add_library(minizip::minizip ALIAS sorvel_minizip)
