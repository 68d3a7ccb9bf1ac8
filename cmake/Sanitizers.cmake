# A build under AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test-sanitized.sh).
# Qt itself is not instrumented; only our code and the tests are. A finding stops the run
# (no recovery), so a test that passes has met none.
option(PARVELO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(PARVELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
