// The terminal host lives here.
