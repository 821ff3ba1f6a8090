// A loadable module with resources of its own, for the tests of resource lookup by HINSTANCE.
extern "C" __attribute__((visibility("default"))) int ResourceModuleMarker()
{
    return 7;
}
