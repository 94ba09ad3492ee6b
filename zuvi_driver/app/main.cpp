/*
 * Hands over to start-up with the single-instance rule; its result is the exit code.
 */
#include "app/app_startup.hpp"

int main(int argc, char* argv[]) { return runZuviDriver(argc, argv, {}, InstanceRule::single); }
