"""The loading screen (LOADING) is the hand-written SCREENS/LOADING.svg; it ships as JPEG, so that
loader runs on real content."""


ENCODED = {"LOADING/SCREENS/LOADING.PNG": "LOADING/SCREENS/LOADING.JPG"}
