// A shared object named like the help module that lacks its entry function.
extern "C" __attribute__((visibility("default"))) int ordalis_other_function() { return 0; }
