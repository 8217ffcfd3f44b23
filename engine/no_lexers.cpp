// The widget asks the lexer catalogue to link every lexer in when it is made. The engine is built
// without lexers or their catalogue, so there is nothing to link and nothing to do.
extern "C" int Scintilla_LinkLexers()
{
    return 1;
}
