# The Debian package, made by CPack from the installation rules of
# cmake/SorvaneInstall.cmake under /usr:
#
#   cpack --config <build>/CPackConfig.cmake -B <folder>   (tools/dev.sh package)
#
# makes <folder>/sorvane_<version>_<architecture>.deb. Its dependencies come
# from the shared libraries the programs link (dpkg-shlibdeps); Debian's
# copyright file and changelog come with it. The program folder
# /usr/lib/sorvane is not a user's to write: the program then keeps each
# user's files in a program folder of their own.
set(SORVANE_DEBIAN_DIR ${CMAKE_BINARY_DIR}/debian)
configure_file(${CMAKE_SOURCE_DIR}/app/debian/changelog.in ${SORVANE_DEBIAN_DIR}/changelog @ONLY)
execute_process(COMMAND gzip -9nf ${SORVANE_DEBIAN_DIR}/changelog RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${SORVANE_DEBIAN_DIR}/changelog")
endif()
# Only in the package: a user's own install needs no Debian files.
install(FILES ${CMAKE_SOURCE_DIR}/app/debian/copyright ${SORVANE_DEBIAN_DIR}/changelog.gz
        DESTINATION share/doc/sorvane COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvane)
set(CPACK_PACKAGE_VENDOR Kestrum)
set(CPACK_PACKAGE_CONTACT "Kestrum <${SORVANE_FEEDBACK_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "printable directory listings of folders")
set(CPACK_PACKAGE_DESCRIPTION "Sorvane makes printable directory listings. In one small window you
name a folder and a file pattern, choose up to five sort keys, attribute
filters and format switches, and whether the listing is viewed or printed.
File managers offer it on folders as Print Directory Listing.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# sorvane-cmd hands listings to the desktop's opener; printing goes to CUPS.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The launcher and the desktop entries name the installed paths: installing
# into the staging folder under DESTDIR keeps /usr in them.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
include(CPack)

# The package is made from a plain build: not from the sanitizers' one.
if(SORVANE_BUILD_TESTS AND TARGET sorvane AND TARGET sorvane-cmd AND NOT SORVANE_SANITIZE)
    # Packs the build (the programs stripped into the package, not changed
    # in the build).
    add_test(NAME deb_package_test
             COMMAND bash ${CMAKE_SOURCE_DIR}/app/debian/package_test.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(deb_package_test PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
endif()
