# ORVANE_SANITIZE=address,undefined builds everything with ASan + UBSan; =thread with TSan.
if(ORVANE_SANITIZE)
  set(_flags -fsanitize=${ORVANE_SANITIZE} -fno-omit-frame-pointer)
  if(ORVANE_SANITIZE MATCHES "undefined")
    list(APPEND _flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_flags})
  add_link_options(-fsanitize=${ORVANE_SANITIZE})
endif()
