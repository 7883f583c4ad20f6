# Compiles one #include with a core library's include directories and checks the outcome:
#   cmake -DCOMPILER=c++ -DINCLUDES="dir1|dir2" -DHEADER=link/frames.h -DEXPECT=found|refused
#         -DWORK=scratch-folder -P check_layer_include.cmake
# "refused" passes only when the compiler says the header is not there, so that a broken
# compiler or a fault in the header itself cannot pass for a refused include.
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS include_dirs)
  list(APPEND flags "-I${dir}")
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}" name)
set(source "${WORK}/${name}.cpp")
file(WRITE "${source}" "#include \"${HEADER}\"\n")
execute_process(COMMAND "${COMPILER}" ${flags} "${source}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(EXPECT STREQUAL "found")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile here:\n${out}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "${HEADER} is visible here, above the layer")
elseif(NOT out MATCHES "No such file|file not found")
  message(FATAL_ERROR "${HEADER} failed for another reason than being out of sight:\n${out}")
endif()
