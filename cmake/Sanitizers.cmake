# ORVANE_SANITIZE=address,undefined builds everything with ASan + UBSan; =thread with TSan.
if(ORVANE_SANITIZE)
  set(_flags -fsanitize=${ORVANE_SANITIZE} -fno-omit-frame-pointer)
  if(ORVANE_SANITIZE MATCHES "undefined")
    list(APPEND _flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_flags})
  add_link_options(-fsanitize=${ORVANE_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang links the ASan runtime into executables only, so the shared libraries, which resolve
    # every symbol at link time, could not link. With the runtime shared (as GCC's is) every binary
    # uses the one copy, which the end-to-end tests also preload into their clients. (TSan's shared
    # runtime does not start in these binaries, and the TSan configuration builds no shared library.)
    if(ORVANE_SANITIZE MATCHES "address")
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                      OUTPUT_VARIABLE _runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
      add_link_options(-shared-libsan "LINKER:-rpath,${_runtime_dir}")
    endif()
    # Named from the build folder, where Ninja runs every compile: an absolute path would make each
    # clone's compilations differ for the compiler cache, which rewrites only the paths of options
    # it knows (include folders and the like).
    set(_ignorelist ${PROJECT_SOURCE_DIR}/cmake/sanitizer-ignorelist.txt)
    if(CMAKE_GENERATOR MATCHES "Ninja")
      file(RELATIVE_PATH _ignorelist ${CMAKE_BINARY_DIR} ${_ignorelist})
    endif()
    add_compile_options(-fsanitize-ignorelist=${_ignorelist})
  endif()
endif()

# The runtimes a program built without the sanitizers preloads to load the ASan-built driver, as
# LD_PRELOAD takes them (space-separated), in out; empty without ASan or with another compiler.
function(orvane_sanitizer_preload out)
  set(_preload "")
  if(ORVANE_SANITIZE MATCHES "address")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set(_runtimes libasan.so libubsan.so)
    elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # clang's shared ASan runtime carries the UBSan handlers too.
      set(_runtimes libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
    endif()
    foreach(_runtime ${_runtimes})
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_runtime}
                      OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
      string(APPEND _preload " ${_path}")
    endforeach()
  endif()
  string(STRIP "${_preload}" _preload)
  set(${out} "${_preload}" PARENT_SCOPE)
endfunction()

# Tests that load the driver into programs built without the sanitizers (the end-to-end clients,
# other people's clients). Under ASan the runtimes go into the environment list named by
# environment through the variable preload_variable (LD_PRELOAD, or a variable the test passes on
# to the programs it starts), with the programs' own leaks not reported, and the label server,
# which the sanitizer configurations leave out, is taken off the list named by labels. run is set
# to FALSE where such tests cannot run: another sanitizer, or no runtime to preload.
function(orvane_unsanitized_program_tests environment labels preload_variable run)
  set(_environment ${${environment}})
  set(_labels ${${labels}})
  set(_run TRUE)
  if(ORVANE_SANITIZE MATCHES "address")
    orvane_sanitizer_preload(_preload)
    if(_preload)
      list(APPEND _environment "${preload_variable}=${_preload}"
           "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
      list(REMOVE_ITEM _labels server)
    else()
      set(_run FALSE)
    endif()
  elseif(ORVANE_SANITIZE)
    set(_run FALSE)
  endif()
  set(${environment} "${_environment}" PARENT_SCOPE)
  set(${labels} "${_labels}" PARENT_SCOPE)
  set(${run} ${_run} PARENT_SCOPE)
endfunction()
