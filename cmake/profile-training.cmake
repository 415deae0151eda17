# The training runs of a profile-guided build: the instrumented tool answers
# the benchmark's dialogue in a scratch folder, once as it is and once with
# --csv, so that the CSV rows are laid out for speed too; its counts land in
# the profile folder it was compiled with.
#
#   cmake -DTOOL=<instrumented ulpscope> -DANSWERS=<answers file> -DWORK=<scratch folder> -P profile-training.cmake
#
# The one fact to know: the run has no terminal (setsid), so the tool does not
# wait for a key at its end.
foreach(variable TOOL ANSWERS WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "profile-training.cmake: ${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
find_program(SETSID setsid REQUIRED)
foreach(option "" "--csv")
  execute_process(COMMAND ${SETSID} -w ${TOOL} ${option}
    INPUT_FILE ${ANSWERS}
    OUTPUT_QUIET
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "profile-training.cmake: the training run ${option} ended with ${status}")
  endif()
endforeach()
file(GLOB results ${WORK}/*.rez)
file(GLOB rows ${WORK}/*.csv)
if(NOT results OR NOT rows)
  message(FATAL_ERROR "profile-training.cmake: the training runs wrote no results file, or no CSV file")
endif()
file(REMOVE_RECURSE ${WORK})
