# Fails when a file under one of FOLDERS (a list, separated by "|") reads the
# time or draws chance past the platform: the models and scenes take time
# from the clock interface and numbers from the platform's generator, so a
# test can run them on a simulated clock with a fixed seed.
string(REPLACE "|" ";" FOLDERS "${FOLDERS}")
set(FORBIDDEN "<chrono>" "<random>" "std::chrono" "std::rand" "srand(" " rand(" "time(nullptr)"
  "time(NULL)" "std::time(" "clock_gettime" "gettimeofday" "steady_clock" "system_clock"
  "random_device")
set(FAULTS "")
foreach(Folder IN LISTS FOLDERS)
  file(GLOB_RECURSE SOURCES "${Folder}/*.cpp" "${Folder}/*.h")
  foreach(Source IN LISTS SOURCES)
    file(READ "${Source}" TEXT)
    foreach(Word IN LISTS FORBIDDEN)
      string(FIND "${TEXT}" "${Word}" AT)
      if(NOT AT EQUAL -1)
        string(APPEND FAULTS "${Source}: ${Word}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(FAULTS)
  message(FATAL_ERROR "Time or chance read past the platform:\n${FAULTS}")
endif()
