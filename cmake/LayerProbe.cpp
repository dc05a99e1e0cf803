// A program that does nothing: its link is the check (see src/CMakeLists.txt).
int main()
{
    return 0;
}
