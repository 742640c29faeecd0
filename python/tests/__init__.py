# The Python package's tests: cd python && /usr/bin/python3 -m unittest
