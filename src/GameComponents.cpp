// Registration of every game component with the engine.
