// A probe for the check of index look-ups: the users of a form found by a sort of their own.
void formen()
{
    alleLesen([&](const ZFormSatz& z) { schluessel << SKeyZForm(z); });
    if (!SKeyDZSN(g.AktSchueler).startsWith(prefix))
        return;
}
