/*
 * Hands the command line to thezelmor::Main and returns its result as the exit code.
 */
#include "thezelmor/src/Startup.h"

int main(int argc, char** argv) {
  return thezelmor::Main(argc, argv);
}
