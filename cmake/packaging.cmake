# The Linux program as a .deb (cpack -G DEB): its files beside the program's own install rules
# (src/qt) and the package's fields. The version is the project's; scripts/package.sh runs
# cpack on the plain build and puts the package into dist/.
include(GNUInstallDirs)

set(SORVEL_APP_ID "io.github.halden.sorvel" CACHE STRING
    "The AppStream component id (reverse domain name)")
# The .deb's maintainer: Debian wants a name and a working address. The address is the
# project owner's (the same account as the AppStream id's); a build for another maintainer
# gives its own with -DSORVEL_MAINTAINER_ADDRESS=...
set(SORVEL_MAINTAINER_ADDRESS "halden@users.noreply.github.com" CACHE STRING
    "Address of the packages' maintainer, Sorvel developers")
set(SORVEL_PACKAGE_CONTACT "Sorvel developers <${SORVEL_MAINTAINER_ADDRESS}>")
# The day this version was released, for the AppStream release and the package's changelog.
set(SORVEL_RELEASE_DATE "2026-12-13")
set(SORVEL_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 00:00:00 +0000")

set(package_src ${PROJECT_SOURCE_DIR}/packaging/linux)
set(package_out ${CMAKE_BINARY_DIR}/packaging)
set(SORVEL_METAINFO ${package_out}/${SORVEL_APP_ID}.metainfo.xml)
configure_file(${package_src}/sorvel.metainfo.xml.in ${SORVEL_METAINFO} @ONLY)
configure_file(${package_src}/copyright.in ${package_out}/copyright @ONLY)
configure_file(${package_src}/changelog.in ${package_out}/changelog @ONLY)

# Debian keeps the changelog and the manual page compressed, reproducibly (no name, no time).
find_program(SORVEL_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${package_out}/changelog.gz ${package_out}/sorvel.1.gz
  COMMAND ${SORVEL_GZIP} -9nf -k ${package_out}/changelog
  COMMAND ${SORVEL_GZIP} -9n -c ${package_src}/sorvel.1 > ${package_out}/sorvel.1.gz
  DEPENDS ${package_out}/changelog ${package_src}/sorvel.1
  VERBATIM)
add_custom_target(sorvel_package_docs ALL
  DEPENDS ${package_out}/changelog.gz ${package_out}/sorvel.1.gz)

install(FILES ${SORVEL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${package_out}/sorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence is Debian's own copy (/usr/share/common-licenses/GPL-3, named in copyright);
# beside it the third-party notices and the user guide that F1 opens (src/app/user_guide.h).
install(FILES ${package_out}/copyright ${package_out}/changelog.gz
              ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt
              ${CMAKE_BINARY_DIR}/src/qt/使用说明.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sorvel)

set(CPACK_PACKAGE_NAME sorvel)
set(CPACK_PACKAGE_VENDOR "Halden")
set(CPACK_PACKAGE_CONTACT "${SORVEL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "reword Chinese passages by round-trip machine translation")
# Debian wraps the long description at 80 columns; each line is given as it is to be shown.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Sorvel is a small desktop tool for people who write papers in Chinese. A"
  "passage pasted into its window is reworded four ways by round-trip machine"
  "translation (Chinese to English to Chinese) through the Baidu Translate"
  "general text API and a second service, Sogou or Tencent Cloud machine"
  "translation, in all four combinations of the two. Each result shows its"
  "length and marks the runs of 13 or more characters it still shares with the"
  "source, as duplicate checkers flag them."
  "."
  "A Baidu Translate APPID and key of the user's own are needed; the settings"
  "are kept in ~/.config/sorvel/Config.ini.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps; the services are reached over HTTPS, which
# needs the certificate store, and the windows need a font with Chinese characters.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded when the first request goes out (src/net/curl_backend/curl_api.h), so the
# shared-library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates, libcurl4 (>= 7.87.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# Some Deepin releases ship a dpkg that cannot read zstd.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_FILE_NAME "sorvel-${PROJECT_VERSION}")
include(CPack)
