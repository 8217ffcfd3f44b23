# Runs at install time, when the prefix is known (cmake --install --prefix): writes the desktop
# entry with the full path of the installed executable, so that it starts from any prefix,
# also one that is not on the user's PATH. Set before it runs: CORVANE_DESKTOP_TEMPLATE,
# CORVANE_DESKTOP_STAGING, CORVANE_INSTALL_BINDIR, CORVANE_INSTALL_DATADIR.

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(executable "${prefix}/${CORVANE_INSTALL_BINDIR}/corvane")
if(executable MATCHES "[\n\r]")
    message(FATAL_ERROR "A desktop entry cannot name an executable in ${prefix}")
endif()

# The Exec key's own rules: an argument with a reserved character is quoted, with '"', '`',
# '$' and '\' escaped inside the quotes; '%' is doubled; then the string rule doubles every '\'.
set(exec "${executable}")
if(exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")

set(CORVANE_EXEC "${exec}")
get_filename_component(entry "${CORVANE_DESKTOP_TEMPLATE}" NAME_WLE)
configure_file("${CORVANE_DESKTOP_TEMPLATE}" "${CORVANE_DESKTOP_STAGING}/${entry}" @ONLY)
file(INSTALL "${CORVANE_DESKTOP_STAGING}/${entry}"
     DESTINATION "${prefix}/${CORVANE_INSTALL_DATADIR}/applications")
