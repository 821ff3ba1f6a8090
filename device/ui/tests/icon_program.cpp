// A program file that is only looked at: the shell reads its embedded icons from the file.
int main()
{
    return 0;
}
