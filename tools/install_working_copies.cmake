# Run by cmake --install after the samples are in share/quibe/examples: writes the sample
# host configuration, and makes the sysop's working copies where there are none yet, so
# that an install again never overwrites what he edited, nor a listing a caller's upload
# added a line to:
#
#   etc/quibe/quibe-host.ini, QUIBE.INI, QUIBE.HLP   the host configuration, settings, help
#   var/lib/quibe/board/                             the sample board, which takes uploads
#
# The host configuration names the board by a path relative to its own folder, so the
# installed tree may be moved whole. The working copies are left out of the install
# manifest: removing the programs by it keeps the sysop's board.

function(quibe_installed_dir result dir)
  if(IS_ABSOLUTE "${dir}")
    set(${result} "${dir}" PARENT_SCOPE)
  else()
    set(${result} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

quibe_installed_dir(examples "${QUIBE_EXAMPLES_DIR}")
quibe_installed_dir(sysconf "${QUIBE_SYSCONF_DIR}")
quibe_installed_dir(state "${QUIBE_STATE_DIR}")
set(settings "${sysconf}/quibe")
set(board "${state}/lib/quibe/board")

file(RELATIVE_PATH board_from_settings "${settings}" "${board}")
file(READ "${QUIBE_HOST_CONFIG}" host_config)
string(REPLACE "@QUIBE_BOARD@" "${board_from_settings}" host_config "${host_config}")

# The pristine sample, kept up to date like the other samples.
message(STATUS "Installing: $ENV{DESTDIR}${examples}/quibe-host.ini")
file(WRITE "$ENV{DESTDIR}${examples}/quibe-host.ini" "${host_config}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${examples}/quibe-host.ini")

# A working copy: made when there is none, else left as it is.
function(quibe_working_copy source target)
  if(EXISTS "$ENV{DESTDIR}${target}" OR IS_SYMLINK "$ENV{DESTDIR}${target}")
    message(STATUS "Keeping: $ENV{DESTDIR}${target}")
    return()
  endif()
  message(STATUS "Creating: $ENV{DESTDIR}${target}")
  get_filename_component(folder "$ENV{DESTDIR}${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${source}" "$ENV{DESTDIR}${target}")
endfunction()

set(written_config "$ENV{DESTDIR}${examples}/quibe-host.ini")
quibe_working_copy("${written_config}" "${settings}/quibe-host.ini")
foreach(file IN LISTS QUIBE_SETTINGS)
  get_filename_component(name "${file}" NAME)
  quibe_working_copy("${file}" "${settings}/${name}")
endforeach()
file(GLOB_RECURSE board_files RELATIVE "${QUIBE_SAMPLE_BOARD}" "${QUIBE_SAMPLE_BOARD}/*")
foreach(file IN LISTS board_files)
  quibe_working_copy("${QUIBE_SAMPLE_BOARD}/${file}" "${board}/${file}")
endforeach()
