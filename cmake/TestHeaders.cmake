# The headers that nearly every test file parses, compiled once per test
# program rather than once per file. Extra headers (the toolkit's, for the
# tests that drive widgets) follow the target.
function(zelmor_test_headers Target)
  target_precompile_headers(${Target} PRIVATE <gtest/gtest.h> ${ARGN})
  # Through a precompiled header GCC 12 no longer takes the standard
  # library's headers for system ones, and reports its own string copies,
  # inlined into the test name generators, as out of bounds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${Target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
      -Wno-stringop-overread -Wno-restrict)
  endif()
endfunction()

# What the tests that press keys and look at widgets include.
set(ZELMOR_QT_TEST_HEADERS <QApplication> <QWidget> <QKeyEvent> <QMouseEvent> <QTimer>
  <QImage> <QLabel> <QPushButton> <QLineEdit> <QCheckBox> <QComboBox>)
