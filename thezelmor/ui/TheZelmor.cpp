/*
 * Process entry point that passes the arguments on and returns Main's exit code.
 */
#include "thezelmor/ui/Startup.h"

int main(int argc, char** argv) {
  return thezelmor::Main(argc, argv);
}
