# The distribution's hardening flags, as dpkg-buildflags gives them to every Debian package:
# fortified C library calls, the stack protector, and relocations read-only and bound at start
# (relro, bindnow). On by default wherever dpkg-buildflags is found, so a plain CMake build makes
# the same program as the package; the sanitizer and fuzzing presets turn them off, since
# fortification gets in the sanitizers' way.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
    set(distribution_flags_default ON)
else()
    set(distribution_flags_default OFF)
endif()
option(GEARPEN_DISTRIBUTION_FLAGS "Build with the flags of dpkg-buildflags (hardening=+all)"
       ${distribution_flags_default})
if(NOT GEARPEN_DISTRIBUTION_FLAGS)
    return()
endif()
if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "GEARPEN_DISTRIBUTION_FLAGS needs dpkg-buildflags (Debian's dpkg-dev)")
endif()

foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run from the source folder, so its -ffile-prefix-map maps the sources to ".".
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
    else()
        add_compile_options(${flags})
    endif()
endforeach()
