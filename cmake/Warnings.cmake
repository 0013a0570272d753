# Warnings every target of ours compiles with; kept clean.
function(stuntcar_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
  if(STUNTCAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
