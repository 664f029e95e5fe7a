// Every factory of the class registry, entered once for the start-up, the tests and the fuzzers.
#pragma once

// Calling it again changes nothing.
void RegisterAllFactories();
