// Windows that close every file themselves: the data set is closed, but not marked so.
void fensterSchliessen(VlGlobal& g)
{
    g.Dateien.alleSchliessen(); // benannt
    g.DateiNrALDATZ = 0;
}

void auchSo(VlGlobal& g)
{
    g.Dateien // benannt
        .alleSchliessen /* alle */ ();
}

// Not the file table's: a name that only holds the word.
void alleSchliessenZaehlen(int& n) { ++n; }

// The kept files closed one by one, by their kept numbers.
void einzeln(VlGlobal& g)
{
    g.Dateien.schliessen(g.DateiNrALDATZ); // benannt
    g.Dateien.schliessen( // benannt
        g.DateiNrKLALISTN);
}

// A file of its own number, no kept one.
void eigene(VlGlobal& g, int nr) { g.Dateien.schliessen(nr); }
