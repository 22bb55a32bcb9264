# System libraries that a program binds at their first call instead of when it loads.
#
# The libraries a program imports are loaded before its first instruction, and with them the
# libraries they import, from wherever the process's search finds them then: the program's own
# folder first. Windows takes the imports of its known libraries (user32, gdi32, ...) from its own
# folder; Wine takes them as any other, so a library planted beside the program under such a name
# (Wine's user32 imports version.dll) runs inside it when Wine is told to prefer a library on disk
# to its own. Bound at their first call, after the program has restricted the search to the system
# folder, these libraries and everything they import come from the system folder alone.
#
# kv_bind_at_first_call(target library...) links target against import libraries of the named
# system libraries whose functions load the library at their first call (the toolchain's
# delay-import libraries, made here from its ordinary import libraries). They take the place of
# the ordinary ones for this target alone: every "-l<library>" of its link, its dependencies'
# and the compiler's own included. The target must restrict the search before it calls any of
# them; objdump's list of its imports then holds only the libraries it still loads at start.

# The system libraries that the installer and the uninstaller bind at their first call: all they
# use apart from the kernel and the C runtime. The import checks (tests/CMakeLists.txt) hand this
# list to first-call-slots, which fails when it finds no first-call descriptor of one of them: the
# slots of a library whose descriptor is not found are not checked at all.
set(KV_FIRST_CALL_LIBRARIES user32 gdi32 shell32 advapi32)

find_program(KV_DLLTOOL NAMES ${KV_MINGW_TRIPLET}-dlltool dlltool REQUIRED)

# The exports of an import library as the lines of a module-definition file (stdcall names keep
# their "@n", which dlltool drops again from the name it imports by).
function(_kv_exports_of_import_library out import_library)
  execute_process(COMMAND "${CMAKE_NM}" "${import_library}" OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot list the symbols of ${import_library}")
  endif()
  string(REGEX MATCHALL " I __imp_[^\r\n]+" imports "${symbols}")
  set(names "")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^ I __imp_" "" name "${import}")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      # 32-bit C names carry a leading underscore.
      string(REGEX REPLACE "^_" "" name "${name}")
    endif()
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  string(JOIN "\n" lines ${names})
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(kv_bind_at_first_call target)
  set(folder "${CMAKE_BINARY_DIR}/first-call-libraries")
  file(MAKE_DIRECTORY "${folder}")
  foreach(library IN LISTS ARGN)
    set(bound "${folder}/lib${library}.a")
    if(NOT EXISTS "${bound}")
      find_library(KV_IMPORT_LIBRARY_${library} NAMES ${library} REQUIRED NO_CACHE)
      _kv_exports_of_import_library(exports "${KV_IMPORT_LIBRARY_${library}}")
      if(exports STREQUAL "")
        message(FATAL_ERROR "no exports found in ${KV_IMPORT_LIBRARY_${library}}")
      endif()
      file(WRITE "${folder}/${library}.def" "LIBRARY ${library}.dll\nEXPORTS\n${exports}\n")
      execute_process(COMMAND "${KV_DLLTOOL}" --kill-at --def "${folder}/${library}.def" --dllname ${library}.dll
                              --output-delaylib "${bound}"
                      WORKING_DIRECTORY "${folder}" RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "dlltool could not make the first-call import library of ${library}")
      endif()
    endif()
  endforeach()
  # Searched before the toolchain's folder: "-l<library>" finds these.
  target_link_directories(${target} BEFORE PRIVATE "${folder}")
  # The loader that the first call of each function runs, held from the start of the link so
  # that wherever the bound libraries come in, the helper library resolves it.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(helper "___delayLoadHelper2@8")
  else()
    set(helper "__delayLoadHelper2")
  endif()
  target_link_options(${target} PRIVATE "LINKER:--undefined=${helper}")
  target_link_libraries(${target} PRIVATE delayimp)
endfunction()

# kv_enter_through(target function): the target's program starts at function, a C function without
# arguments that the target links, instead of at the C runtime's start (which function calls). For
# the programs that bind libraries at their first call, RestrictedStart.cpp restricts the library
# search there, before the runtime's start and the constructors of static objects can load one.
function(kv_enter_through target function)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # 32-bit C names carry a leading underscore.
    set(function "_${function}")
  endif()
  target_link_options(${target} PRIVATE "LINKER:--entry=${function}" "LINKER:--undefined=${function}")
endfunction()
