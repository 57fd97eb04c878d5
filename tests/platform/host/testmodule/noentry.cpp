// A shared object that is no module: it lacks the entry point.

extern "C" int zhostNotAModule()
{
    return 42;
}
